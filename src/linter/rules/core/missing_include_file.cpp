// Flags a static `include("path")` whose target does not exist.

#include <memory>

#include "linter/rules/core/include_rule_support.hpp"

namespace quelm::linter::rules {
namespace {

constexpr IncludeCallRuleTexts TEXTS{
    .id = "missing-include-file",
    .severity = Severity::Error,
    .description =
        "Flag a static `include(\"path\")` whose target does not exist on disk (relative paths resolve against the "
        "including file's directory). Running the file would throw a `SystemError`. Only statically resolvable "
        "includes are checked: dynamic (`include(f)`), interpolated (`include(\"$dir/a.jl\")`), qualified "
        "(`M.include(...)`), and two-argument forms cannot be resolved without running the code and are never "
        "flagged.",
    .example = {"Including a file that does not exist:", "include(\"missing.jl\")\n"},
    .kind = IncludeProblemKind::Missing,
    .body_before = "included file ",
    .body_after = " does not exist",
};

}  // namespace

std::unique_ptr<const Rule> missing_include_file_rule() { return std::make_unique<IncludeCallRule>(TEXTS); }

}  // namespace quelm::linter::rules
