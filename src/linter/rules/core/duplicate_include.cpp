// Flags a static `include("path")` that repeats an earlier include of the
// same file into the same module.
//
//   include("util.jl")
//   include("util.jl")   # reported

#include <algorithm>
#include <array>
#include <memory>
#include <vector>

#include "linter/rules/core/include_rule_support.hpp"

namespace quelm::linter::rules {
namespace {

using syntax::SyntaxKind;
using syntax::SyntaxNode;

constexpr std::string_view ID = "duplicate-include";

constexpr std::array EXAMPLES = {
    RuleExample{"The same file included twice, so its definitions run again:",
                "include(\"util.jl\")\ninclude(\"util.jl\")\n"},
};

class DuplicateInclude final : public Rule {
 public:
  std::string_view id() const override { return ID; }
  std::string_view description() const override {
    return "Flag a static `include(\"path\")` that pulls in a file an earlier `include` in the same file already "
           "did. Julia has no include guard, so the repeat evaluates the file a second time, redefining its "
           "methods and re-running its top-level code. Paths are compared after resolution, so `\"a.jl\"` and "
           "`\"./a.jl\"` count as the same file. Including one file into two different `module` blocks is not "
           "flagged — that runs its definitions into two separate namespaces — and neither is a file reached "
           "twice along different include chains.";
  }
  std::span<const RuleExample> examples() const override { return EXAMPLES; }
  // The findings come from the include graph, so whether the rule can report depends on that graph
  // being available.
  bool can_report(const LintContext& context) const override { return include_graph_available(context); }

  void check_file(const LintContext& context, Diagnostics& out) const override {
    // Without include problems in the context there is nothing to look up, and the dereference
    // below relies on this check.
    if (!context.include_problems()) return;
    std::vector<uint64_t> duplicates;
    for (const IncludeProblem& problem : *context.include_problems()) {
      // Only the position of the call among the file's includes is kept; problems of other kinds
      // are passed over.
      if (problem.kind == IncludeProblemKind::Duplicate) duplicates.push_back(problem.call_index);
    }
    // Spares files without a duplicate the walk over the whole tree.
    if (duplicates.empty()) return;
    // The binary search in the loop below needs ascending order.
    std::ranges::sort(duplicates);
    // The calls are counted as the include graph counts them: static include
    // calls only, in preorder, quoted code and macro arguments included.
    uint64_t index = 0;
    for (const SyntaxNode& node : context.root().descendants()) {
      std::optional<IncludeCallPath> path = include_call_path(node);
      if (!path) continue;
      // With `util.jl` included twice and nothing else, the calls have indexes 0 and 1 and
      // `duplicates` holds 1, so the first call passes and the second is reported.
      if (std::ranges::binary_search(duplicates, index)) {
        out.push_back(
            Diagnostic::make(ID, path->start, path->end,
                             "duplicate include: \"" + path->text + "\" is already included earlier in this file"));
      }
      // Advances for each static include, reported or not, while other nodes have already been
      // skipped. Counting differently from the graph would put the findings on the wrong calls.
      ++index;
    }
  }
};

}  // namespace

std::unique_ptr<const Rule> duplicate_include_rule() { return std::make_unique<DuplicateInclude>(); }

}  // namespace quelm::linter::rules
