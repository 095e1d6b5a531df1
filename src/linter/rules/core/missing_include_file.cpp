// Flags a static `include("path")` whose target does not exist or is no regular file.

#include <array>
#include <memory>

#include "linter/rules/core/include_rule_support.hpp"

namespace quelm::linter::rules {
namespace {

// A target that exists but cannot be included (a folder, a FIFO, a device,
// a file that is no UTF-8 text) is named for what it is.
constexpr std::array ENDINGS = {
    IncludeProblemEnding{IncludeProblemKind::Missing, " does not exist"},
    IncludeProblemEnding{IncludeProblemKind::NotRegular, " is not a regular file"},
    IncludeProblemEnding{IncludeProblemKind::Unreadable, " cannot be read"},
};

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
    .body_before = "included file ",
    .endings = ENDINGS,
};

}  // namespace

std::unique_ptr<const Rule> missing_include_file_rule() { return std::make_unique<IncludeCallRule>(TEXTS); }

}  // namespace quelm::linter::rules
