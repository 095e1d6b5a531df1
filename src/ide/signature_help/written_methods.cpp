/*
 * Builds method signatures for signature help by turning offsets of names into argument lists read
 * from the syntax tree. For a bound name, the offsets come from the semantic model's binding and
 * its writes; each is looked up in the tree by climbing from the token to the call around it.
 * Struct constructors add the offsets of methods found in the body and a signature made from the
 * fields. The model and the tree must therefore describe the same text. A summarised type needs
 * neither, since its field records are enough.
 */
#include "ide/signature_help/written_methods.hpp"

#include <algorithm>
#include <cstdint>

#include "ide/signature_help/signature_help.hpp"
#include "semantic/syntax_readers.hpp"
#include "syntax/accessors.hpp"
#include "syntax/docstring.hpp"

namespace quelm::ide {
namespace {

using syntax::SyntaxKind;
using syntax::SyntaxNode;

// Both ends count, so a range 4 to 7 holds 7, the offset just past its last character.
bool holds(syntax::TextRange range, uint32_t offset) { return range.start <= offset && offset <= range.end; }

bool is_argument(SyntaxKind kind) { return kind == SyntaxKind::ARG || kind == SyntaxKind::KEYWORD_ARG; }

// Positional parameters are direct children of the list, while those after the semicolon sit in a
// nested PARAMETERS node. `f(a, b = 1; c)` puts `a` and `b = 1` in `params` and `c` in `kwparams`.
semantic::MethodSignature method_of_arguments(const SyntaxNode& arg_list) {
  semantic::MethodSignature method;
  // Set even when the loop finds nothing, so `f()` counts as a method with an empty argument list.
  method.has_arguments = true;
  for (const SyntaxNode& child : arg_list.children()) {
    if (is_argument(child.kind())) {
      method.params.push_back(parameter_from_argument(child));
    } else if (child.kind() == SyntaxKind::PARAMETERS) {
      for (const SyntaxNode& keyword : child.children())
        if (is_argument(keyword.kind())) method.kwparams.push_back(parameter_from_argument(keyword));
    }
  }
  return method;
}

// Where the uses of the binding that define it again are written: the
// binding itself and every write resolved to it, in source order.
std::vector<uint32_t> definition_offsets(const semantic::SemanticModel& model, semantic::BindingId binding) {
  std::vector<uint32_t> offsets{model.bindings.at(binding).start};
  for (const semantic::Reference& reference : model.references)
    if (reference.binding == binding && reference.access == semantic::ReferenceAccess::Write)
      offsets.push_back(reference.start);
  return offsets;
}

// `std::unique` drops only neighbouring duplicates, so the sort has to come first: 40, 12, 40
// becomes 12, 40.
void sort_unique(std::vector<uint32_t>& offsets) {
  std::ranges::sort(offsets);
  offsets.erase(std::unique(offsets.begin(), offsets.end()), offsets.end());
}

// The first `most` methods written at the offsets, in source order.
std::vector<semantic::MethodSignature> methods_at(const SyntaxNode& root, std::vector<uint32_t> offsets,
                                                  size_t most = SIZE_MAX) {
  sort_unique(offsets);
  std::vector<semantic::MethodSignature> methods;
  for (uint32_t offset : offsets) {
    // The limit counts methods found, not offsets tried. With `most` 1, a leading `function f end`
    // yields nothing and the next definition still fills the place.
    if (methods.size() == most) break;
    if (std::optional<semantic::MethodSignature> method = method_written_at(root, offset))
      methods.push_back(std::move(*method));
  }
  return methods;
}

// The STRUCT_DEF whose head holds the offset of its name.
std::optional<SyntaxNode> struct_named_at(const SyntaxNode& root, uint32_t offset) {
  // Between two adjacent tokens the right one is taken, because the offset is where a name starts.
  auto found = tree::token_at_offset(root, offset);
  const syntax::SyntaxToken& token = found.right ? found.right : found.left;
  if (!token) return std::nullopt;
  for (SyntaxNode node = token.parent(); node; node = node.parent()) {
    SyntaxKind kind = node.kind();
    if (kind != SyntaxKind::STRUCT_DEF && kind != SyntaxKind::ABSTRACT_DEF && kind != SyntaxKind::PRIMITIVE_DEF)
      continue;
    std::optional<SyntaxNode> signature = syntax::child_signature(node);
    // The nearest type definition decides. An offset in its body, such as a field's, gives none
    // instead of climbing further.
    if (kind != SyntaxKind::STRUCT_DEF || !signature || !holds(signature->range(), offset)) return std::nullopt;
    return node;
  }
  return std::nullopt;
}

// The member a docstring documents, or the member itself.
SyntaxNode undocumented(const SyntaxNode& member) {
  syntax::DocstringParts parts = syntax::docstring_parts(member);
  if (const auto* doc = std::get_if<syntax::DocNode>(&parts)) return doc->documented;
  if (const auto* call = std::get_if<syntax::DocMacroCall>(&parts)) return call->target;
  return member;
}

// The offset of the callee's name in a call-form head that defines `name`
// (`F(x)`, `F{T}(x) where T`).
std::optional<uint32_t> defined_callee_offset(const SyntaxNode& head, std::string_view name) {
  std::optional<SyntaxNode> core = semantic::split_signature(head).core;
  if (!core || core->kind() != SyntaxKind::CALL_EXPR) return std::nullopt;
  std::optional<syntax::Expr> callee = syntax::child_expr(*core);
  if (!callee) return std::nullopt;
  // A plain `F` is the name itself; for `F{T}` the name is the leftmost one inside the callee.
  std::optional<SyntaxNode> callee_name = callee->syntax().kind() == SyntaxKind::NAME
                                              ? std::optional<SyntaxNode>(callee->syntax())
                                              : semantic::leftmost_name(callee->syntax());
  std::optional<syntax::SyntaxToken> ident = callee_name ? semantic::name_token(*callee_name) : std::nullopt;
  if (!ident || ident->text() != name) return std::nullopt;
  // This offset lies inside the callee, which is what `method_written_at` needs to find the same
  // call again.
  return ident->range().start;
}

// A member of a struct body that defines a method of `name`: `F(x) = ...`,
// `function F(x) ... end`, also behind macros (`@inline F(x) = ...`).
std::optional<uint32_t> inner_method_offset(const SyntaxNode& member, std::string_view name) {
  switch (member.kind()) {
    case SyntaxKind::FUNCTION_DEF: {
      std::optional<SyntaxNode> signature = syntax::child_signature(member);
      // Without a signature the head is an empty node, which tests false and gives none.
      SyntaxNode head = signature ? signature->first_child() : SyntaxNode();
      return head ? defined_callee_offset(head, name) : std::nullopt;
    }
    case SyntaxKind::ASSIGNMENT_EXPR: {
      SyntaxNode target = member.first_child();
      // A field with a default, `x::Int = 1`, is an assignment too; its target is no call, so it
      // is left for `field_parameter`.
      if (!target || !semantic::is_call_signature(target)) return std::nullopt;
      return defined_callee_offset(target, name);
    }
    case SyntaxKind::MACRO_CALL:
      // The recursion sees through nested macros, and the first argument that defines a method
      // wins.
      for (const SyntaxNode& argument : syntax::macro_call_arguments(member))
        if (std::optional<uint32_t> offset = inner_method_offset(argument, name)) return offset;
      return std::nullopt;
    default: return std::nullopt;
  }
}

// The field as a parameter of the default constructor: `x::Int` of
// `x::Int = 1` and of `const x::Int`.
std::optional<SyntaxNode> field_parameter(const SyntaxNode& member) {
  if (!semantic::field_declaration(member)) return std::nullopt;
  if (member.kind() == SyntaxKind::ASSIGNMENT_EXPR || member.kind() == SyntaxKind::CONST_STMT) {
    SyntaxNode first = member.first_child();
    // `const x::Int = 1` nests an assignment in the const statement, so reaching `x::Int` takes
    // two steps down. The default value is dropped on the way.
    if (first && first.kind() == SyntaxKind::ASSIGNMENT_EXPR) first = first.first_child();
    return first ? std::optional<SyntaxNode>(first) : std::nullopt;
  }
  return member;
}

}  // namespace

std::optional<semantic::MethodSignature> method_written_at(const SyntaxNode& root, uint32_t offset) {
  auto found = tree::token_at_offset(root, offset);
  const syntax::SyntaxToken& token = found.right ? found.right : found.left;
  if (!token) return std::nullopt;
  for (SyntaxNode node = token.parent(); node; node = node.parent()) {
    if (node.kind() != SyntaxKind::CALL_EXPR) continue;
    std::optional<syntax::Expr> callee = syntax::child_expr(node);
    // Only the nearest call is considered. An offset in its arguments gives none, so a name that
    // merely stands inside some call is not mistaken for that call's method.
    if (!callee || !holds(callee->syntax().range(), offset)) return std::nullopt;
    std::optional<SyntaxNode> arg_list = syntax::child_arg_list(node);
    if (!arg_list) return std::nullopt;
    return method_of_arguments(*arg_list);
  }
  return std::nullopt;
}

std::vector<semantic::MethodSignature> written_function_methods(const SyntaxNode& root,
                                                                const semantic::SemanticModel& model,
                                                                semantic::BindingId binding, size_t most) {
  return methods_at(root, definition_offsets(model, binding), most);
}

std::vector<semantic::MethodSignature> written_struct_constructors(const SyntaxNode& root,
                                                                   const semantic::SemanticModel& model,
                                                                   semantic::BindingId binding) {
  const semantic::Binding& type = model.bindings.at(binding);
  std::optional<SyntaxNode> definition = struct_named_at(root, type.start);
  if (!definition) return {};
  // The struct's own name is among these offsets but adds no method, since it is not the callee of
  // a call.
  std::vector<uint32_t> offsets = definition_offsets(model, binding);
  semantic::MethodSignature fields;
  fields.has_arguments = true;
  bool has_inner = false;
  // A struct without a body or fields keeps an empty parameter list, which stands for `F()`.
  if (std::optional<SyntaxNode> body = syntax::child_block(*definition)) {
    for (const SyntaxNode& child : body->children()) {
      // The docstring comes off first, or a documented field or constructor would be seen as its
      // wrapper node.
      SyntaxNode member = undocumented(child);
      if (std::optional<uint32_t> inner = inner_method_offset(member, type.name.view())) {
        // Should the model list this definition as a write as well, `methods_at` removes the
        // repeat.
        offsets.push_back(*inner);
        has_inner = true;
      } else if (std::optional<SyntaxNode> field = field_parameter(member)) {
        fields.params.push_back(parameter_from_argument(*field));
      }
    }
  }
  // Inner and outer methods go through one sorted list, so the result follows the source whichever
  // way each was found.
  std::vector<semantic::MethodSignature> constructors = methods_at(root, std::move(offsets));
  // Julia makes the default constructor only for a struct that defines none
  // inside it, and a method written after it with the same parameters
  // replaces it.
  bool replaced = std::ranges::any_of(constructors, [&](const semantic::MethodSignature& method) {
    return method.params == fields.params && method.kwparams.empty();
  });
  // The default goes first, ahead of source order. `fields` is moved from here, so `replaced` has
  // to be worked out before.
  if (!has_inner && !replaced) constructors.insert(constructors.begin(), std::move(fields));
  return constructors;
}

std::optional<semantic::MethodSignature> default_constructor(const semantic::TypeSummary& type) {
  // Abstract and other non-struct kinds have no fields to construct from.
  if (!std::holds_alternative<semantic::StructKind>(type.kind)) return std::nullopt;
  semantic::MethodSignature method;
  // A struct without fields still takes a call, `F()`, so this holds for an empty list as well.
  method.has_arguments = true;
  for (const semantic::FieldSummary& field : type.fields)
    method.params.push_back(semantic::ParamSummary{field.name, field.type, std::nullopt, false});
  return method;
}

}  // namespace quelm::ide
