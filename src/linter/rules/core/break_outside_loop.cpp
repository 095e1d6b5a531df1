// Flags a `break` or `continue` that no loop of the same function encloses:
// the code parses but fails at lowering.
//
//   for i in 1:3
//       foreach(1:2) do x
//           continue   # reported: the do-block is a function of its own
//       end
//   end

#include <array>
#include <memory>

#include <fmt/format.h>

#include "linter/lint_context.hpp"
#include "linter/rule.hpp"

namespace quelm::linter::rules {
namespace {

using syntax::SyntaxKind;
using syntax::SyntaxNode;

constexpr std::string_view ID = "break-outside-loop";

constexpr std::array KINDS = {SyntaxKind::BREAK_EXPR, SyntaxKind::CONTINUE_EXPR};

constexpr std::array EXAMPLES = {
    RuleExample{"`break` with no loop in sight:",
                "function process(x)\n    if x < 0\n        break\n    end\n    x\nend\n"},
    RuleExample{"A do-block body is an anonymous function, so the outer loop is out of reach:",
                "for i in 1:3\n    foreach(1:2) do x\n        continue\n    end\nend\n"},
};

bool has_child_of_kind(const SyntaxNode& node, SyntaxKind kind) {
  for (const SyntaxNode& child : node.children()) {
    if (child.kind() == kind) return true;
  }
  return false;
}

// Whether the jump reaches a loop of its own function. Macro arguments and
// quoted code are not judged: `@m break`, `:(break)`.
bool jump_has_loop(const SyntaxNode& jump) {
  bool crossed_function = false;
  SyntaxNode from = jump;
  for (SyntaxNode node = jump.parent(); node; from = node, node = node.parent()) {
    switch (node.kind()) {
      case SyntaxKind::FOR_EXPR:
      case SyntaxKind::WHILE_EXPR:
        if (!crossed_function) return true;
        break;
      case SyntaxKind::FUNCTION_DEF:
      case SyntaxKind::MACRO_DEF:
      case SyntaxKind::ARROW_EXPR: crossed_function = true; break;
      case SyntaxKind::COMPREHENSION:
      case SyntaxKind::BRACES_COMPREHENSION:
      case SyntaxKind::TYPED_COMPREHENSION:
      case SyntaxKind::GENERATOR:
        // The iteration ranges run outside the comprehension's function.
        if (from.kind() != SyntaxKind::FOR_BINDING) crossed_function = true;
        break;
      case SyntaxKind::DO_EXPR:
        if (from.kind() == SyntaxKind::BLOCK && !has_child_of_kind(node, SyntaxKind::MACRO_CALL)) {
          crossed_function = true;
        }
        break;
      case SyntaxKind::MACRO_CALL:
      case SyntaxKind::QUOTE_EXPR:
      case SyntaxKind::QUOTE_SYM: return true;
      default: break;
    }
  }
  return false;
}

class BreakOutsideLoop final : public Rule {
 public:
  std::string_view id() const override { return ID; }
  Severity default_severity() const override { return Severity::Error; }
  std::string_view description() const override {
    return "Flag a `break` or `continue` with no enclosing `for` or `while` loop. The code parses but always fails "
           "at lowering with \"break or continue outside loop\" — including inside a closure, do-block, or "
           "comprehension body defined within a loop, since `break` cannot cross a function boundary.";
  }
  std::span<const RuleExample> examples() const override { return EXAMPLES; }
  std::span<const SyntaxKind> node_kinds() const override { return KINDS; }

  void check_node(const syntax::SyntaxElement& element, const LintContext& /*context*/,
                  Diagnostics& out) const override {
    if (!element.is_node()) return;
    const SyntaxNode& jump = element.as_node();
    if (jump_has_loop(jump)) return;
    std::string_view word = jump.kind() == SyntaxKind::BREAK_EXPR ? "break" : "continue";
    out.push_back(Diagnostic::make(ID, jump.range().start, jump.range().end,
                                   fmt::format("`{}` outside of a `for` or `while` loop", word)));
  }
};

}  // namespace

std::unique_ptr<const Rule> break_outside_loop_rule() { return std::make_unique<BreakOutsideLoop>(); }

}  // namespace quelm::linter::rules
