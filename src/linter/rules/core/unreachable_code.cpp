// Flags the first statement of every run of statements that no path of
// execution reaches, as the file's control-flow graphs say:
//
//   function f(x)
//       return x + 1
//       println("never")   # reported
//   end
//
// A region whose `throw`, `rethrow` or `error` might not be Base's is not
// judged at all: with a file-local `error` that returns, the tail is live.

#include <array>
#include <memory>
#include <optional>

#include "linter/lint_context.hpp"
#include "linter/rule.hpp"
#include "linter/rules/name_tests.hpp"
#include "semantic/control_flow.hpp"
#include "syntax/accessors.hpp"

namespace quelm::linter::rules {
namespace {

using syntax::SyntaxKind;
using syntax::SyntaxNode;

constexpr std::string_view ID = "unreachable-code";
constexpr std::string_view MESSAGE = "unreachable code: no path of execution reaches this statement";

constexpr std::array EXAMPLES = {
    RuleExample{"Nothing after an unconditional `return` can run:",
                "function f(x)\n    return x + 1\n    println(\"never\")\nend\n"},
    RuleExample{"Both arms diverge, so the tail is dead too:",
                "function classify(x)\n    if x > 0\n        return :pos\n    else\n        throw(DomainError(x))\n"
                "    end\n    return :unknown\nend\n"},
};

constexpr std::array KINDS = {SyntaxKind::ROOT, SyntaxKind::FUNCTION_DEF, SyntaxKind::MACRO_DEF, SyntaxKind::MODULE_DEF,
                              SyntaxKind::DO_EXPR};

bool is_divergence_name(std::string_view name) { return name == "throw" || name == "rethrow" || name == "error"; }

// Whether every `throw`, `rethrow` and `error` call of the region's own code
// is Base's. Nested definitions and `do` blocks are regions of their own.
bool divergences_are_base(const LintContext& context, const SyntaxNode& body) {
  auto walk = body.preorder();
  while (walk.advance()) {
    const auto& event = walk.current();
    if (event.kind != tree::WalkKind::Enter) continue;
    const SyntaxNode& node = event.item;
    switch (node.kind()) {
      case SyntaxKind::FUNCTION_DEF:
      case SyntaxKind::MACRO_DEF:
      case SyntaxKind::MODULE_DEF:
      case SyntaxKind::DO_EXPR: walk.skip_subtree(); continue;
      case SyntaxKind::CALL_EXPR: break;
      default: continue;
    }
    std::optional<syntax::SyntaxToken> callee = syntax::child_name_ident(node);
    if (callee && is_divergence_name(callee->text()) && !resolves_to_base(context, *callee)) return false;
  }
  return true;
}

void report_region(const LintContext& context, const semantic::ControlFlowGraph& graph, const SyntaxNode& body,
                   Diagnostics& out) {
  if (!divergences_are_base(context, body)) return;
  for (size_t block = 0; block < graph.blocks.size(); ++block) {
    const std::vector<semantic::StatementRange>& ranges = graph.blocks[block].ranges;
    if (graph.reachable[block] || ranges.empty()) continue;
    out.push_back(Diagnostic::make(ID, ranges.front().start, ranges.front().end, std::string(MESSAGE)));
  }
}

class UnreachableCode final : public Rule {
 public:
  std::string_view id() const override { return ID; }
  std::string_view description() const override {
    return "Flag a statement no path of execution can reach: the tail after an unconditional `return`, `throw`, "
           "`error`, or `rethrow`, after an `if`/`else` that diverges in every arm, or after a `while true` with no "
           "`break`. The code runs, but the flagged statement never does, so it is either dead weight or a sign "
           "that the divergence above it is misplaced. Reachability comes from the file's control-flow graph, so a "
           "`for` that may run zero times, an `if` with no `else`, a `catch` clause, and a conditional "
           "`a && return` all keep their tails live. No fix is offered: deleting the statement is a judgment call, "
           "and keeping it may be the point when the divergence is the bug.";
  }
  std::span<const RuleExample> examples() const override { return EXAMPLES; }

  // The root and every region owner, met on the runner's walk.
  std::span<const SyntaxKind> node_kinds() const override { return KINDS; }

  void check_node(const syntax::SyntaxElement& element, const LintContext& context, Diagnostics& out) const override {
    if (!element.is_node()) return;
    const SyntaxNode& owner = element.as_node();
    // Only the regions with an unreachable statement: few files have one.
    std::optional<semantic::ControlFlowGraph> graph = semantic::unreachable_region_graph(owner);
    if (!graph) return;
    if (owner.kind() == SyntaxKind::ROOT) {
      report_region(context, *graph, owner, out);
      return;
    }
    std::optional<SyntaxNode> body = syntax::child_block(owner);
    if (body) report_region(context, *graph, *body, out);
  }
};

}  // namespace

std::unique_ptr<const Rule> unreachable_code_rule() { return std::make_unique<UnreachableCode>(); }

}  // namespace quelm::linter::rules
