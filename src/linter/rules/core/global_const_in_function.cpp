// Flags a `global const` inside a function: allowed at global scope and in
// soft scopes such as `let` or a loop, but inside a function lowering always
// fails with "`global const` declaration not allowed inside function".
//
//   function setup()
//       for i in 1:3
//           global const LIMIT = i   # reported: the loop does not help
//       end
//   end

#include <array>
#include <memory>

#include "linter/lint_context.hpp"
#include "linter/rule.hpp"
#include "linter/rules/call_patterns.hpp"
#include "linter/rules/core/const_declaration.hpp"

namespace quelm::linter::rules {
namespace {

using syntax::SyntaxKind;
using syntax::SyntaxNode;

constexpr std::string_view ID = "global-const-in-function";

constexpr std::array EXAMPLES = {
    RuleExample{"`global const` inside a function body:", "function setup()\n    global const LIMIT = 10\nend\n"},
    RuleExample{"A nested soft scope does not rescue it — the enclosing function still owns the declaration:",
                "function setup()\n    for i in 1:3\n        global const LIMIT = i\n    end\nend\n"},
};

// Whether the node, reached through `from`, is a function body around the
// declaration: a comprehension's iteration ranges and a `do` block's
// arguments are evaluated outside its function.
bool is_function_around(const SyntaxNode& node, const SyntaxNode& from) {
  switch (node.kind()) {
    case SyntaxKind::FUNCTION_DEF:
    case SyntaxKind::MACRO_DEF:
    case SyntaxKind::ARROW_EXPR: return true;
    case SyntaxKind::ASSIGNMENT_EXPR: return is_short_function_def(node);
    case SyntaxKind::DO_EXPR: return from.kind() == SyntaxKind::BLOCK;
    case SyntaxKind::COMPREHENSION:
    case SyntaxKind::BRACES_COMPREHENSION:
    case SyntaxKind::TYPED_COMPREHENSION:
    case SyntaxKind::GENERATOR: return from.kind() != SyntaxKind::FOR_BINDING;
    default: return false;
  }
}

bool inside_function(const SyntaxNode& declaration) {
  SyntaxNode from = declaration;
  for (SyntaxNode node = declaration.parent(); node; from = node, node = node.parent()) {
    if (is_function_around(node, from)) return true;
  }
  return false;
}

class GlobalConstInFunction final : public Rule {
 public:
  std::string_view id() const override { return ID; }
  Severity default_severity() const override { return Severity::Error; }
  std::string_view description() const override {
    return "Flag a `global const` declaration inside a function — a `function` or `macro` body, a short-form "
           "definition, a closure, a do block, or a comprehension. Julia allows `global const` at global scope and "
           "in a soft local scope such as a `let`, a loop body, or a `try`, but inside a function the code parses "
           "and then always fails at lowering with \"`global const` declaration not allowed inside function\". A "
           "soft scope nested inside a function does not help. Both spellings of the modifier are flagged, and a "
           "declaration inside quoted code or a macro argument is left alone, since it may never be lowered as "
           "written. An unmodified `const` in a local scope is `const-local`'s finding.";
  }
  std::span<const RuleExample> examples() const override { return EXAMPLES; }
  std::span<const SyntaxKind> node_kinds() const override { return const_statement_kinds(); }

  void check_node(const syntax::SyntaxElement& element, const LintContext& /*context*/,
                  Diagnostics& out) const override {
    if (!element.is_node()) return;
    ConstDeclaration found = const_modifier(element.as_node());
    if (found.modifier != SyntaxKind::GLOBAL_STMT) return;
    if (!inside_function(found.declaration) || is_shielded(found.declaration)) return;
    out.push_back(Diagnostic::make(ID, found.declaration.range().start, found.declaration.range().end,
                                   "`global const` declaration inside a function"));
  }
};

}  // namespace

std::unique_ptr<const Rule> global_const_in_function_rule() { return std::make_unique<GlobalConstInFunction>(); }

}  // namespace quelm::linter::rules
