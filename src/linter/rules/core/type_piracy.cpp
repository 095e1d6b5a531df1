// Flags a method that extends a function the module does not own, with
// argument types none of which it owns either:
//
//   Base.show(io::IO, x::Int) = print(io, x)   # reported: Base's function, Base's types
//
// Ownership is name resolution: what the file or its module defines is
// owned, what is imported, `using`'d or Base's is foreign, and a name that
// does not resolve cleanly silences the definition. In a package's
// extension what comes from the parent package is owned too.

#include <array>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include <fmt/format.h>

#include "linter/lint_context.hpp"
#include "linter/rule.hpp"
#include "linter/rules/rule_support.hpp"
#include "semantic/model.hpp"
#include "semantic/resolution.hpp"
#include "semantic/summarize.hpp"
#include "semantic/syntax_readers.hpp"
#include "syntax/accessors.hpp"

namespace quelm::linter::rules {
namespace {

using semantic::ResolutionKind;
using syntax::SyntaxKind;
using syntax::SyntaxNode;

constexpr std::string_view ID = "type-piracy";

constexpr std::array EXAMPLES = {
    RuleExample{"Extending `Base.show` for only Base types is piracy:", "Base.show(io::IO, x::Int) = print(io, x)\n"},
};

// Three states rather than two, so that a name that can't be judged is never taken for foreign. A
// report needs Foreign for the function and for every name read from the types; the other two
// states both end without one.
enum class Ownership : uint8_t { Owned, Foreign, Undecidable };

// Whether the import binding comes from the package `parent`: its
// statement's module path starts at the package.
bool imported_from(const semantic::SemanticModel& model, const semantic::Binding& binding, std::string_view parent) {
  // The first absolute import whose span holds the binding's start decides. A relative import is
  // skipped by the `relative_dots` test, so its names fall through to false and count as foreign,
  // even in an extension.
  for (const semantic::ImportDecl& decl : model.imports)
    if (decl.relative_dots == 0 && !decl.module_path.empty() && decl.start <= binding.start &&
        binding.start <= decl.end)
      return decl.module_path.front().view() == parent;
  return false;
}

// `parent` names the package the file is an extension of: what comes from
// the parent is owned by the family, the extension included.
Ownership ownership(const semantic::SemanticModel& model, const semantic::Resolution& resolution,
                    const std::optional<std::string>& parent) {
  switch (resolution.kind) {
    case ResolutionKind::Binding: {
      const semantic::Binding& binding = model.bindings[resolution.binding];
      // Any binding that is not an import was made by the file itself, so it is owned without
      // looking at `parent`.
      if (binding.kind != semantic::BindingKind::Import) return Ownership::Owned;
      return parent && imported_from(model, binding, *parent) ? Ownership::Owned : Ownership::Foreign;
    }
    case ResolutionKind::ModuleGlobal: return Ownership::Owned;
    case ResolutionKind::ModuleImportedName:
    case ResolutionKind::UsingExport:
      // Only the first segment of the module path is compared: `Parent.Sub` is cut at the dot to
      // `Parent`. Without a dot, `find` gives npos and `substr` keeps the whole name.
      if (parent && resolution.module.substr(0, resolution.module.find('.')) == *parent) return Ownership::Owned;
      return Ownership::Foreign;
    case ResolutionKind::BuiltinExport: return Ownership::Foreign;
    // Every other kind, an unresolved name among them, is left undecided, so a resolution kind
    // added later also silences the rule until it gets a case here.
    default: return Ownership::Undecidable;
  }
}

// The type variables of the `where` clauses and the type nodes to read:
// bounds first, then argument types.
struct TypeScan {
  std::set<std::string, std::less<>> type_variables;
  std::vector<SyntaxNode> type_nodes;
  // The offset travels with the name because resolution depends on the position the name is read
  // from.
  std::vector<std::pair<std::string, uint32_t>> names;  // to resolve, with their offsets
  // Set once and never cleared: a single type that can't be read or judged withholds the report
  // for the whole definition.
  bool undecidable = false;
};

std::vector<SyntaxNode> child_nodes(const SyntaxNode& node) {
  std::vector<SyntaxNode> children;
  for (const SyntaxNode& child : node.children()) children.push_back(child);
  return children;
}

// Gives an empty string when the node holds no readable identifier, so callers need no check of
// their own.
std::string identifier_of(const SyntaxNode& node) { return semantic::identifier_text(node).value_or(std::string()); }

// Sorts a `where` clause into variables and bounds. The variables are kept out of resolution
// later, while the bounds join the type nodes and can make the definition owned.
void collect_where_names(const SyntaxNode& clause, TypeScan& scan) {
  switch (clause.kind()) {
    case SyntaxKind::NAME:
    case SyntaxKind::NONSTANDARD_IDENTIFIER: scan.type_variables.insert(identifier_of(clause)); return;
    // In `T<:Real` the first child `T` is the variable and the second, `Real`, is the bound. With
    // fewer than two children there is no bound to take.
    case SyntaxKind::BINARY_EXPR: {
      std::vector<SyntaxNode> parts = child_nodes(clause);
      if (parts.size() < 2) return;
      scan.type_variables.insert(identifier_of(parts[0]));
      scan.type_nodes.push_back(parts[1]);
      return;
    }
    // In a two-sided bound such as `Int<:T<:Real` the variable stands in the middle, so child 1 is
    // the variable and children 0 and 2 are both bounds.
    case SyntaxKind::COMPARISON_EXPR: {
      std::vector<SyntaxNode> parts = child_nodes(clause);
      if (parts.size() != 3) return;
      scan.type_variables.insert(identifier_of(parts[1]));
      scan.type_nodes.push_back(parts[0]);
      scan.type_nodes.push_back(parts[2]);
      return;
    }
    // Wrappers are unfolded recursively, so `{T, S<:Real}` gives the variables `T` and `S` and the
    // bound `Real`.
    case SyntaxKind::BRACES:
    case SyntaxKind::ARG_LIST:
    case SyntaxKind::ARG:
      for (const SyntaxNode& child : clause.children()) collect_where_names(child, scan);
      return;
    default: return;
  }
}

// Reduces a type expression to the names that must be resolved. Values such as the `1` in `Val{1}`
// own nothing and are passed over, while a shape with no case here makes the scan undecidable
// instead of being ignored.
void collect_type_names(const SyntaxNode& node, TypeScan& scan) {
  switch (node.kind()) {
    case SyntaxKind::LITERAL:
    case SyntaxKind::STRING_LITERAL:
    case SyntaxKind::CMD_LITERAL:
    case SyntaxKind::QUOTE_EXPR:
    case SyntaxKind::QUOTE_SYM: return;
    // `Type{<:Owned{T}}`: the bound's names count; other prefix operators
    // make no type.
    case SyntaxKind::UNARY_EXPR:
      if (syntax::child_token(node, SyntaxKind::SUBTYPE) || syntax::child_token(node, SyntaxKind::SUPERTYPE))
        if (SyntaxNode operand = node.first_child()) collect_type_names(operand, scan);
      return;
    case SyntaxKind::NAME:
    case SyntaxKind::NONSTANDARD_IDENTIFIER: {
      std::string name = identifier_of(node);
      // A type variable is not a type of its own, and its bounds are already among the type nodes.
      // An unbounded `T` therefore adds nothing that could count as owned.
      if (!scan.type_variables.contains(name)) scan.names.emplace_back(std::move(name), node.range().start);
      return;
    }
    case SyntaxKind::BINARY_EXPR:
    case SyntaxKind::COMPARISON_EXPR: {
      // For a dotted type such as `Base.IO` only the leading `Base` is resolved, so the ownership
      // of the module stands for that of the type. An expression that isn't a plain path is
      // undecidable.
      std::optional<std::vector<std::string>> path = semantic::type_name_path(node);
      if (path && !path->empty()) {
        scan.names.emplace_back(path->front(), node.range().start);
      } else {
        scan.undecidable = true;
      }
      return;
    }
    case SyntaxKind::PAREN_EXPR: {
      SyntaxNode inner = node.first_child();
      if (inner) collect_type_names(inner, scan);
      return;
    }
    // Head and parameters all count: `Vector{Mine}` gives `Vector` and `Mine`, and an owned `Mine`
    // is enough to clear the definition.
    case SyntaxKind::CURLY_EXPR: {
      SyntaxNode head = node.first_child();
      if (head) collect_type_names(head, scan);
      std::optional<SyntaxNode> args = syntax::child_arg_list(node);
      if (!args) return;
      for (const SyntaxNode& child : args->children()) {
        if (child.kind() != SyntaxKind::ARG) {
          collect_type_names(child, scan);
        } else if (SyntaxNode first = child.first_child()) {
          collect_type_names(first, scan);
        }
      }
      return;
    }
    default: scan.undecidable = true; return;
  }
}

// The head of a method definition: the signature of `function`, the left
// side of `=`.
std::optional<SyntaxNode> definition_head(const SyntaxNode& node) {
  if (node.kind() == SyntaxKind::FUNCTION_DEF) {
    std::optional<SyntaxNode> signature = syntax::child_signature(node);
    if (!signature) return std::nullopt;
    std::optional<syntax::Expr> head = syntax::child_expr(*signature);
    if (!head) return std::nullopt;
    return head->syntax();
  }
  // An assignment with an operator other than plain `=` defines no method and has no head.
  std::optional<syntax::OperatorToken> op = syntax::operator_token(node);
  if (!op || op->syntax().kind() != SyntaxKind::EQ) return std::nullopt;
  std::optional<syntax::Expr> head = syntax::child_expr(node);
  if (!head) return std::nullopt;
  return head->syntax();
}

// The positional parameters' types, after the bounds.
void collect_argument_types(const SyntaxNode& call, TypeScan& scan) {
  std::optional<SyntaxNode> args = syntax::child_arg_list(call);
  if (!args) return;
  for (const SyntaxNode& arg : args->children()) {
    if (arg.kind() != SyntaxKind::ARG) continue;
    // Stops at the first annotation found inside the argument, so further ones in the same
    // argument are not read. A parameter without an annotation adds no type, and so nothing that
    // could be owned.
    for (const SyntaxNode& inner : arg.descendants()) {
      if (inner.kind() != SyntaxKind::TYPE_ANNOTATION) continue;
      for (const SyntaxNode& type : semantic::split_type_annotation(inner).types) scan.type_nodes.push_back(type);
      break;
    }
  }
}

// Dereferences the qualifier, so the caller must have checked that there is one. The qualifier
// `Base` and the name `show` give `Base.show`.
std::string display_name(const semantic::DefinitionName& name) {
  std::string text;
  for (const std::string& segment : *name.qualifier) text += segment + ".";
  return text + name.name;
}

class TypePiracy final : public Rule {
 public:
  std::string_view id() const override { return ID; }
  bool default_enabled() const override { return false; }
  std::string_view description() const override {
    return "Flag a method definition that extends a function the current module does not own, using only "
           "argument types it does not own either (\"type piracy\"). Because Julia dispatches on one global method "
           "table, such a method silently changes behavior for every other user of those types the moment the "
           "module loads. A definition is fine as long as it owns the function or at least one argument type (a "
           "type parameter or `where` bound counts). The rule is sound-first: it flags only when it can prove the "
           "function and every readable argument type are foreign, withholding on anything unknown, and it skips "
           "the whole file when a whole-module `using` cannot be resolved. Off by default and opt-in: enable it "
           "with `[lint] extend-select = [\"type-piracy\"]`; it needs the project context that `lint` builds for "
           "it.";
  }
  // The span points into the namespace-scope array, which outlives every rule object.
  std::span<const RuleExample> examples() const override { return EXAMPLES; }

  void check_file(const LintContext& context, Diagnostics& out) const override {
    const semantic::ResolveContext* resolve = context.resolve_context();
    // Ownership rests on name resolution. With no resolve context, or with imports that can't be
    // followed, a name could be put down to the wrong module, so the file is left alone.
    if (resolve == nullptr || context.unknown_imports()) return;
    std::optional<std::string> parent = extension_parent(context);
    for_each_node_outside_dynamic_code(context.root(), [&](const tree::GreenNode& green, uint32_t offset) {
      // The raw kind is compared first, so a handle is built only for nodes that may define a
      // method.
      if (green.kind != syntax::raw_kind(SyntaxKind::FUNCTION_DEF) &&
          green.kind != syntax::raw_kind(SyntaxKind::ASSIGNMENT_EXPR))
        return;
      SyntaxNode definition = handle_of(context.root(), green, offset);
      if (definition) check_definition(definition, context, *resolve, parent, out);
    });
  }

 private:
  // Judges one definition, cheapest test first: it must have a head that is a call, then a foreign
  // function, and only then are the types gathered and resolved. Each early return means no
  // report.
  static void check_definition(const SyntaxNode& definition, const LintContext& context,
                               const semantic::ResolveContext& resolve, const std::optional<std::string>& parent,
                               Diagnostics& out) {
    std::optional<SyntaxNode> head = definition_head(definition);
    if (!head) return;
    semantic::SplitSignature split = semantic::split_signature(*head);
    // Ordinary assignments such as `x = 1` leave here, since their left side is not a call once
    // the `where` clauses are split off.
    if (!split.core || split.core->kind() != SyntaxKind::CALL_EXPR) return;
    std::optional<semantic::DefinitionName> name = semantic::definition_name_path(*split.core);
    // A qualifier that is present but empty must leave here, because `front()` is called on it
    // below.
    if (!name || (name->qualifier && name->qualifier->empty())) return;
    // For `Base.show` the first segment, `Base`, is resolved and decides who owns the function; an
    // unqualified name is resolved itself.
    semantic::Resolution function =
        name->qualifier
            ? semantic::resolve_name_in_hosts(resolve, name->qualifier->front(), split.core->range().start, false)
            : semantic::resolve_name_in_hosts(resolve, name->name, name->start, false);
    const semantic::SemanticModel& model = context.model();
    if (ownership(model, function, parent) != Ownership::Foreign) return;
    TypeScan scan;
    // The order matters: all type variables must be known before `collect_type_names` runs, or the
    // `T` of `x::T` would be resolved as if it were a type. That last loop appends to `names`
    // only, so the vector it walks stays unchanged.
    for (const SyntaxNode& clause : split.where_clauses) collect_where_names(clause, scan);
    collect_argument_types(*split.core, scan);
    for (const SyntaxNode& type : scan.type_nodes) collect_type_names(type, scan);
    for (const auto& [type_name, at] : scan.names) {
      Ownership owner = ownership(model, semantic::resolve_name_in_hosts(resolve, type_name, at, false), parent);
      // One owned type settles it, whatever the other names are. For `Base.show(io::IO, x::Mine)`,
      // `IO` is foreign and the loop goes on, then an owned `Mine` ends the check.
      if (owner == Ownership::Owned) return;
      if (owner == Ownership::Undecidable) scan.undecidable = true;
    }
    if (scan.undecidable) return;
    std::string shown = name->qualifier ? display_name(*name) : name->name;
    // The range covers the method's name, not the whole definition.
    out.push_back(Diagnostic::make(ID, name->start, name->end,
                                   fmt::format("`{}` commits type piracy: it extends a function this module does not "
                                               "own, and no argument type is owned here either",
                                               shown)));
  }
};

}  // namespace

// The class lives in an unnamed namespace, so other source files can get the rule only through
// this function.
std::unique_ptr<const Rule> type_piracy_rule() { return std::make_unique<TypePiracy>(); }

}  // namespace quelm::linter::rules
