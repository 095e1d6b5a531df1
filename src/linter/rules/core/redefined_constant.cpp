// Flags a write that redefines a name which already holds a constant or a
// value. Both sites error at run time when both execute:
//
//   const threshold = 1.0
//   threshold = 2.0          # reported: reassignment of constant
//   count = 0
//   count(xs) = length(xs)   # reported: `count` already has a value
//
// Adding methods to a function and outer constructors stay silent.

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <fmt/format.h>

#include "linter/lint_context.hpp"
#include "linter/rule.hpp"
#include "linter/rules/rule_support.hpp"
#include "semantic/model.hpp"
#include "syntax/accessors.hpp"

namespace quelm::linter::rules {
namespace {

using semantic::Binding;
using semantic::BindingKind;
using semantic::Reference;
using semantic::ReferenceAccess;
using syntax::SyntaxKind;
using syntax::SyntaxNode;

constexpr std::string_view ID = "redefined-constant";

constexpr std::array EXAMPLES = {
    RuleExample{"Reassigning a `const` binding errors at runtime:", "const threshold = 1.0\nthreshold = 2.0\n"},
    RuleExample{"`count` already holds a value, so the method definition fails:",
                "count = 0\ncount(xs) = length(xs)\n"},
};

// What a name occurrence is part of.
enum class SiteKind : uint8_t {
  FunctionDefinition,  // `function f(x)`, `f(x) = ...`
  MacroDefinition,
  OtherSignature,    // a SIGNATURE of neither a function nor a macro
  ConstDeclaration,  // `const x = ...`
  ScopeDeclaration,  // `global x`, `local x`
  OtherSite,         // plain assignments (`global x = 1` too), loop variables, type names
};

// The green nodes from the root down to the deepest element holding a
// range, found as covering_element finds it, each with the index of the
// child the path goes on through.
struct CoveringPath {
  std::vector<std::pair<const tree::GreenNode*, uint32_t>> steps;
  bool ends_at_token = false;
};

CoveringPath covering_path(const SyntaxNode& root, uint32_t start, uint32_t end) {
  CoveringPath path;
  const tree::GreenNode* node = &root.green();
  uint32_t offset = root.offset();
  for (;;) {
    uint32_t index = node->covering_child(start - offset, end - offset);
    if (index == node->child_count()) return path;
    path.steps.emplace_back(node, index);
    tree::GreenElementRef child = node->child(index);
    if (child->is_token) {
      path.ends_at_token = true;
      return path;
    }
    offset += node->child_offset(index);
    node = child->as_node();
  }
}

SyntaxKind kind_of(const tree::GreenNode* node) { return syntax::syntax_kind_from_raw(node->kind); }

// Whether the child at `index` is the node's first child node.
bool is_first_child(const tree::GreenNode* node, uint32_t index) {
  for (uint32_t i = 0; i < index; ++i)
    if (!node->child_is_token(i)) return false;
  return true;
}

// Climbs from the NAME of the occurrence through the shapes a definition
// head or an assignment target takes: `f(x)::T where T`, `(a, b)`, `x::Int`.
// Reads the green tree alone: it runs for every write.
SiteKind site_kind(const SyntaxNode& root, uint32_t start, uint32_t end) {
  CoveringPath path = covering_path(root, start, end);
  if (!path.ends_at_token) return SiteKind::OtherSite;
  const auto& steps = path.steps;
  if (kind_of(steps.back().first) != SyntaxKind::NAME) return SiteKind::OtherSite;
  // The kind of the node above the one at `level`: the one before it on the path.
  auto above = [&](size_t level) { return level > 0 ? std::optional(kind_of(steps[level - 1].first)) : std::nullopt; };
  bool callee = false;
  for (size_t level = steps.size() - 1; level-- > 0;) {
    const tree::GreenNode* parent = steps[level].first;
    uint32_t current = steps[level].second;
    switch (kind_of(parent)) {
      case SyntaxKind::CALL_EXPR:
      case SyntaxKind::BINARY_EXPR:
      case SyntaxKind::COMPARISON_EXPR:
      case SyntaxKind::CURLY_EXPR:
        if (!is_first_child(parent, current)) return SiteKind::OtherSite;
        callee = callee || kind_of(parent) == SyntaxKind::CALL_EXPR;
        break;
      case SyntaxKind::PAREN_EXPR:
      case SyntaxKind::TUPLE_EXPR:
      case SyntaxKind::BARE_TUPLE_EXPR:
      case SyntaxKind::ARG:
      case SyntaxKind::TYPE_ANNOTATION:
      case SyntaxKind::WHERE_EXPR:
      case SyntaxKind::SPLAT_EXPR: break;
      case SyntaxKind::ASSIGNMENT_EXPR:
        if (!is_first_child(parent, current)) return SiteKind::OtherSite;
        if (callee) return SiteKind::FunctionDefinition;
        return above(level) == SyntaxKind::CONST_STMT ? SiteKind::ConstDeclaration : SiteKind::OtherSite;
      case SyntaxKind::SIGNATURE:
        if (above(level) == SyntaxKind::FUNCTION_DEF) return SiteKind::FunctionDefinition;
        if (above(level) == SyntaxKind::MACRO_DEF) return SiteKind::MacroDefinition;
        return SiteKind::OtherSignature;
      case SyntaxKind::CONST_STMT: return SiteKind::ConstDeclaration;
      case SyntaxKind::GLOBAL_STMT:
      case SyntaxKind::LOCAL_STMT: return SiteKind::ScopeDeclaration;
      default: return SiteKind::OtherSite;
    }
  }
  return SiteKind::OtherSite;
}

// Whether the constant's value may be a function or a type, which a method
// definition extends: `const f = g`, `const V = Vector{Int}`, `const s =
// Base.sin`, `const h = make()`.
bool const_may_alias_callable(const SyntaxNode& root, const Binding& binding) {
  for (SyntaxNode node = node_covering(root, binding.start, binding.end); node; node = node.parent()) {
    SyntaxNode parent = node.parent();
    if (node.kind() != SyntaxKind::ASSIGNMENT_EXPR || !parent || parent.kind() != SyntaxKind::CONST_STMT) continue;
    std::optional<SyntaxNode> value = syntax::second_child_node(node);
    if (!value) return false;
    switch (value->kind()) {
      case SyntaxKind::NAME:
      case SyntaxKind::CALL_EXPR:
      case SyntaxKind::CURLY_EXPR:
      case SyntaxKind::WHERE_EXPR: return true;
      case SyntaxKind::BINARY_EXPR: return syntax::child_token(*value, SyntaxKind::DOT).has_value();
      default: return false;
    }
  }
  return false;
}

bool is_global_scope_binding(const LintContext& context, const Binding& binding) {
  return semantic::is_global_scope(context.model().scopes[binding.scope].kind);
}

constexpr std::string_view FUNCTION_OVER_VALUE = "cannot define function `{}`: it already has a value";
constexpr std::string_view CONST_AFTER_VALUE = "cannot declare `{}` constant: it already has a value";
constexpr std::string_view CONSTANT_REASSIGNED = "reassignment of constant `{}`";

// The message a write of this kind over this binding earns, if any.
std::optional<std::string_view> redefinition_message(const LintContext& context, const Binding& binding,
                                                     SiteKind write) {
  switch (binding.kind) {
    case BindingKind::Global:
      if (write == SiteKind::FunctionDefinition) return FUNCTION_OVER_VALUE;
      if (write == SiteKind::ConstDeclaration) return CONST_AFTER_VALUE;
      return std::nullopt;
    // A function cannot take methods added in its body.
    case BindingKind::Parameter:
    case BindingKind::Keyword:
      if (write == SiteKind::FunctionDefinition) return FUNCTION_OVER_VALUE;
      return std::nullopt;
    // A local function definition assigns the local: `f = zero(T)` and then
    // `function f(x) ... end` rebinds `f`.
    case BindingKind::Local:
    case BindingKind::LoopVariable:
    case BindingKind::LetBinding:
    case BindingKind::CatchVariable: return std::nullopt;
    case BindingKind::Const:
      switch (write) {
        case SiteKind::ConstDeclaration:
        case SiteKind::OtherSite: return CONSTANT_REASSIGNED;
        case SiteKind::FunctionDefinition:
          if (const_may_alias_callable(context.root(), binding)) return std::nullopt;
          return FUNCTION_OVER_VALUE;
        default: return std::nullopt;
      }
    case BindingKind::Function:
    case BindingKind::Type:
    case BindingKind::Module:
      if (!is_global_scope_binding(context, binding)) return std::nullopt;
      if (write == SiteKind::ConstDeclaration || write == SiteKind::OtherSite) return CONSTANT_REASSIGNED;
      return std::nullopt;
    default: return std::nullopt;
  }
}

// The branches of `if` expressions a site lies in: pairs of the IF_EXPR and
// its BLOCK, ELSEIF_CLAUSE or ELSE_CLAUSE on the way. The condition of an
// `if` is in none of its branches.
using BranchPath = std::vector<std::pair<SyntaxNode, SyntaxNode>>;

BranchPath branch_path(const SyntaxNode& root, uint32_t start, uint32_t end) {
  BranchPath path;
  SyntaxNode node = node_covering(root, start, end);
  for (SyntaxNode parent = node.parent(); parent; node = parent, parent = parent.parent()) {
    if (parent.kind() != SyntaxKind::IF_EXPR) continue;
    SyntaxKind kind = node.kind();
    if (kind == SyntaxKind::BLOCK || kind == SyntaxKind::ELSEIF_CLAUSE || kind == SyntaxKind::ELSE_CLAUSE) {
      path.emplace_back(parent, node);
    }
  }
  return path;
}

// Only one branch of an `if` runs: `if c; const a = 1; else; a = 2; end`.
bool in_disjoint_branches(const SyntaxNode& root, const Binding& binding, const Reference& write) {
  BranchPath first = branch_path(root, binding.start, binding.end);
  if (first.empty()) return false;
  BranchPath second = branch_path(root, write.start, write.end);
  for (const auto& [if_expr, branch] : first) {
    for (const auto& [other_if, other_branch] : second) {
      if (if_expr == other_if && branch != other_branch) return true;
    }
  }
  return false;
}

std::optional<std::string_view> finding(const LintContext& context, const Binding& binding, const Reference& write) {
  const SyntaxNode& root = context.root();
  if (write.start == binding.start && write.end == binding.end) return std::nullopt;
  // The message first: most writes reassign a plain value and earn none,
  // and the tests after it climb the tree from both sites.
  SiteKind kind = site_kind(root, write.start, write.end);
  if (kind == SiteKind::ScopeDeclaration) return std::nullopt;
  std::optional<std::string_view> message = redefinition_message(context, binding, kind);
  if (!message) return std::nullopt;
  // `global f` and then `f(x) = ...` defines the global function.
  if (kind == SiteKind::FunctionDefinition &&
      site_kind(root, binding.start, binding.end) == SiteKind::ScopeDeclaration) {
    return std::nullopt;
  }
  if (macro_call_encloses(root, binding.start, binding.end) || macro_call_encloses(root, write.start, write.end)) {
    return std::nullopt;
  }
  if (in_disjoint_branches(root, binding, write)) return std::nullopt;
  return message;
}

class RedefinedConstant final : public Rule {
 public:
  std::string_view id() const override { return ID; }
  std::string_view description() const override {
    return "Flag a write that redefines a constant name, or defines over a name that already holds a value: "
           "reassigning a `const` binding, assigning to a global function, type, or module name (those bind "
           "implicit constants), defining a function over a plain value, or declaring a value `const` after the "
           "fact. All of these error at runtime when both sites execute. A definition and a write in disjoint "
           "branches of the same `if` are exempt — only one branch runs. Adding a method to a function and "
           "defining an outer constructor on a type are legal and stay silent, and so does a local function "
           "definition over a local variable, which only rebinds the local; defining a method on a function "
           "argument inside its body is reported. No fix: the rule cannot know which of the two definitions the "
           "author meant to keep.";
  }
  std::span<const RuleExample> examples() const override { return EXAMPLES; }

  void check_file(const LintContext& context, Diagnostics& out) const override {
    const semantic::SemanticModel& model = context.model();
    for (const Reference& reference : model.references) {
      if (reference.access == ReferenceAccess::Read || !reference.binding) continue;
      const Binding& binding = model.bindings[*reference.binding];
      std::optional<std::string_view> message = finding(context, binding, reference);
      if (!message) continue;
      out.push_back(Diagnostic::make(ID, reference.start, reference.end,
                                     fmt::format(fmt::runtime(*message), binding.name.view())));
    }
  }
};

}  // namespace

std::unique_ptr<const Rule> redefined_constant_rule() { return std::make_unique<RedefinedConstant>(); }

}  // namespace quelm::linter::rules
