// Flags a static `include("path")` whose target leads back to this file.

#include <array>
#include <memory>

#include "linter/rules/core/include_rule_support.hpp"

namespace quelm::linter::rules {
namespace {

// With this single entry, Cycle is the one kind of problem the rule answers to; IncludeCallRule
// passes over a problem whose kind it can't find in the list. The ending starts with a space
// because it is appended directly after the closing quote of the path.
constexpr std::array ENDINGS = {IncludeProblemEnding{IncludeProblemKind::Cycle, " transitively includes this file"}};

// IncludeCallRule keeps a reference to this object and `endings` is a span over ENDINGS, so both
// need static storage that outlives the rule.
constexpr IncludeCallRuleTexts TEXTS{
    .id = "include-cycle",
    .severity = Severity::Warning,
    .description =
        "Flag a static `include(\"path\")` whose target transitively `include`s this file again — including a file "
        "that includes itself. Running such a file recurses without end. Every linted file on the cycle is flagged "
        "at its own `include` call; a file merely included twice along different paths (a diamond) is not a cycle.",
    .example = {"A file (here `example.jl`) that includes itself:", "include(\"example.jl\")\n"},
    .body_before = "include cycle: ",
    .endings = ENDINGS,
};

}  // namespace

std::unique_ptr<const Rule> include_cycle_rule() { return std::make_unique<IncludeCallRule>(TEXTS); }

}  // namespace quelm::linter::rules
