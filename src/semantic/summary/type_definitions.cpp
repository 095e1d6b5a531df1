// Types: their kind, name, parameters, supertype and fields.

#include "semantic/summarize.hpp"
#include "semantic/summary/definitions.hpp"
#include "semantic/syntax_readers.hpp"
#include "syntax/accessors.hpp"
#include "syntax/typed_tree.hpp"

namespace quelm::semantic::summary {
namespace {

using syntax::SyntaxKind;

// The size of `primitive type P <: Unsigned 32 end`: the last expression
// after the signature.
std::optional<std::string> primitive_bits(const SyntaxNode& definition) {
  // Without a signature the search starts at the beginning of the definition, so its child
  // expressions still stand as candidates for the size.
  std::optional<SyntaxNode> signature = syntax::child_signature(definition);
  uint32_t after = signature ? signature->range().end : definition.range().start;
  std::optional<std::string> bits;
  for (const SyntaxNode& child : definition.children()) {
    // The position test keeps the signature itself, here `P <: Unsigned`, from being taken for the
    // size. A later match overwrites an earlier one, so the last expression wins: the example
    // gives "32". The text is not evaluated, and nullopt means that no expression followed.
    if (child.range().start >= after && syntax::Expr::cast(child)) bits = collapsed_text(child);
  }
  return bits;
}

// Whatever is neither abstract nor primitive counts as a struct, so callers must pass type
// definitions only. Mutability is read from the `mutable` keyword token.
TypeDefKind type_kind(const SyntaxNode& definition) {
  switch (definition.kind()) {
    case SyntaxKind::ABSTRACT_DEF: return AbstractKind{};
    case SyntaxKind::PRIMITIVE_DEF: return PrimitiveKind{primitive_bits(definition)};
    default: return StructKind{has_child_token(definition, SyntaxKind::MUTABLE_KW)};
  }
}

// Whether a member of a struct body may define inner constructors.
bool may_define_methods(const SyntaxNode& member) {
  // An assignment counts only in its short function form, as in `Foo(x) = new(x)`; `x = 1` is a
  // field with a default. A macro call is let through without a look inside, since what it wraps
  // is settled later by `summarize_statement`.
  switch (member.kind()) {
    case SyntaxKind::ASSIGNMENT_EXPR: return is_short_function_def(member);
    case SyntaxKind::FUNCTION_DEF:
    case SyntaxKind::MACRO_CALL: return true;
    default: return false;
  }
}

// One member of a struct body; `doc` is its docstring, if it has one.
void summarize_member(SummaryContext& context, ModuleBuilder& module, const SyntaxNode& member,
                      std::optional<SummaryDocstring> doc, std::vector<FieldSummary>& fields) {
  // For dispatch only the methods matter, so plain fields are dropped before any text is collected
  // for them.
  if (context.dispatch_only && !may_define_methods(member)) return;
  switch (member.kind()) {
    case SyntaxKind::NAME:
    case SyntaxKind::NONSTANDARD_IDENTIFIER:
      // A bare `x` is a field with neither type nor default. If no identifier text can be read, no
      // field is added.
      if (std::optional<std::string> name = identifier_text(member)) {
        fields.push_back({std::move(*name), std::nullopt, std::nullopt, std::move(doc)});
      }
      return;
    case SyntaxKind::TYPE_ANNOTATION:
      struct_field_from_annotation(member, std::nullopt, std::move(doc), fields);
      return;
    case SyntaxKind::ASSIGNMENT_EXPR: {
      // This test has to come before the field handling: `Foo(x) = new(x)` is an ASSIGNMENT_EXPR
      // too, and would otherwise be read as a target with a default value.
      if (is_short_function_def(member)) {
        summarize_method(context, module, member.first_child(), std::move(doc));
        return;
      }
      SyntaxNode target = member.first_child();
      if (!target) return;
      std::optional<std::string> default_value;
      // The default is the node after the target, kept as source text: `x::Int = 1` gives "1". If
      // that node is absent, the field is still recorded, without a default.
      if (SyntaxNode value = target.next_sibling()) default_value = collapsed_text(value);
      if (target.kind() == SyntaxKind::TYPE_ANNOTATION) {
        struct_field_from_annotation(target, std::move(default_value), std::move(doc), fields);
      } else if (std::optional<std::string> name = identifier_text(target)) {
        fields.push_back({std::move(*name), std::nullopt, std::move(default_value), std::move(doc)});
      }
      return;
    }
    case SyntaxKind::FUNCTION_DEF:
      if (std::optional<SyntaxNode> head = signature_head(member)) {
        summarize_method(context, module, *head, std::move(doc));
      }
      return;
    case SyntaxKind::CONST_STMT: {
      // The field hangs one level below the `const` statement. It is recorded just as it would be
      // without `const`; the marker itself is not kept.
      SyntaxNode target = member.first_child();
      if (!target) return;
      if (target.kind() == SyntaxKind::TYPE_ANNOTATION) {
        struct_field_from_annotation(target, std::nullopt, std::move(doc), fields);
      } else if (target.kind() == SyntaxKind::NAME) {
        if (std::optional<std::string> name = identifier_text(target)) {
          fields.push_back({std::move(*name), std::nullopt, std::nullopt, std::move(doc)});
        }
      }
      return;
    }
    case SyntaxKind::MACRO_CALL:
      // `@inline Foo(x) = new(x)` defines an inner constructor; the walk
      // looks through the macro as at module level.
      summarize_statement(context, module, member, std::move(doc), false);
      return;
    default: return;
  }
}

// Has two results: the fields are returned in source order, while inner constructors go straight
// into `module` through `summarize_member`. A caller may want just the second effect.
std::vector<FieldSummary> struct_fields(SummaryContext& context, ModuleBuilder& module, const SyntaxNode& body) {
  std::vector<FieldSummary> fields;
  for (const SyntaxNode& child : body.children()) {
    DocumentedItem item = documented_item(context, child);
    summarize_member(context, module, item.node, std::move(item.doc), fields);
  }
  return fields;
}

}  // namespace

// Splits the head into name part and supertype, then builds the whole record before adding it to
// the module. A definition without a readable name leaves no trace, and its inner constructors are
// not walked either.
void summarize_type(SummaryContext& context, ModuleBuilder& module, const SyntaxNode& definition,
                    std::optional<SummaryDocstring> doc) {
  std::optional<SyntaxNode> head = signature_head(definition);
  if (!head) return;
  SyntaxNode name_part = *head;
  // The node kind alone is not enough, because other operators give binary and comparison forms
  // too; the `<:` token decides.
  bool has_supertype = (head->kind() == SyntaxKind::BINARY_EXPR || head->kind() == SyntaxKind::COMPARISON_EXPR) &&
                       has_child_token(*head, SyntaxKind::SUBTYPE);
  if (has_supertype) name_part = head->first_child();
  if (!name_part) return;
  // For `Foo{T} <: Bar{T}` the name part is `Foo{T}`, from which the name Foo is wanted. The
  // braces are read separately below.
  std::optional<SyntaxNode> name_node = leftmost_name(name_part);
  std::optional<std::string> name = name_node ? identifier_text(*name_node) : std::nullopt;
  if (!name) return;
  std::optional<SyntaxNode> body = syntax::child_block(definition);
  // Only the inner constructors count for dispatch.
  if (context.dispatch_only) {
    // The returned fields are dropped on purpose; the call is made for the methods it adds to
    // `module`.
    if (body) struct_fields(context, module, *body);
    return;
  }
  TypeSummary type;
  type.kind = type_kind(definition);
  type.doc = std::move(doc);
  // The supertype is the node right after the name part, so this relies on `name_part` being the
  // left operand of `<:`.
  if (SyntaxNode super = has_supertype ? name_part.next_sibling() : SyntaxNode()) type.supertype = type_expr(super);
  // `Foo{T <: Real}` yields one type variable T with the upper bound Real. A name without braces
  // leaves the list empty.
  if (name_part.kind() == SyntaxKind::CURLY_EXPR) {
    for (const SyntaxNode& item : arg_list_items(name_part)) where_type_params(item, type.type_params);
  }
  type.name = std::move(*name);
  // The location spans the name alone, not the whole definition. `name_node` is set here, since
  // `name` could not have been read without it.
  type.location = location_of(context, name_node->range());
  if (body) type.fields = struct_fields(context, module, *body);
  module.summary.types.push_back(std::move(type));
}

}  // namespace quelm::semantic::summary
