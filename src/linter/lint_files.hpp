#pragma once
// The lint of a set of input files for the command line: discovery, then
// reading and parsing in parallel, the include graph of what was loaded, and
// the lint of every file in parallel against one project context. Results
// come back in input order whatever the scheduling.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "common/result.hpp"
#include "config/settings.hpp"
#include "discovery/discovery_error.hpp"
#include "discovery/exclude_filter.hpp"
#include "julia_version/julia_version.hpp"
#include "linter/diagnostic.hpp"
#include "linter/include_graph.hpp"
#include "linter/library_context.hpp"
#include "linter/lint_context.hpp"
#include "linter/module_uses.hpp"
#include "linter/rule_set.hpp"
#include "semantic/model.hpp"
#include "semantic/qualified_names.hpp"
#include "syntax/parse.hpp"

namespace quelm::linter {

// The id of the diagnostics the driver makes for syntax errors.
inline constexpr std::string_view PARSE_ERROR_RULE = "parse-error";

enum class FileLintKind : uint8_t { Clean = 0, RuleDiagnostics = 1, SyntaxErrors = 2 };

struct FileLintResult {
  FileLintKind kind = FileLintKind::Clean;
  // Rule diagnostics after suppressions, or syntax errors; 0 when clean.
  uint64_t count = 0;
  std::vector<Diagnostic> diagnostics;
  std::optional<std::filesystem::path> path;
};

struct LintFilesOutcome {
  std::vector<FileLintResult> results;  // one per input file, in input order
  std::vector<std::string> unknown_rule_ids;
  size_t files_checked = 0;
  uint64_t rule_diagnostic_count = 0;  // syntax errors not counted
};

struct LintReadError {
  std::filesystem::path path;
  std::string reason;
};

using LintInputError = std::variant<discovery::DiscoveryError, LintReadError>;

// "failed to read {}: {}" (bad bytes of the path as U+FFFD), or the
// discovery error's own text.
std::string fmt_lint_input_error(const LintInputError& error);

// What the caller already holds of a parsed file: its semantic model (built
// here when null), the uses of its modules across include calls (none
// looked at when null) and the qualified names of the other files.
struct KnownFileFacts {
  const semantic::SemanticModel* model = nullptr;
  const FileModuleUses* module_uses = nullptr;
  // The qualified names the run's files read; null when not gathered.
  std::shared_ptr<const semantic::QualifiedNameSet> qualified_names = nullptr;
};

// One parsed file: its rule diagnostics, or one "parse-error" diagnostic per
// syntax error, when it has any (then no rule sees it). `source`, when
// given, is the text the tree was parsed from.
FileLintResult lint_source(const std::optional<std::filesystem::path>& path, const syntax::SyntaxNode& root,
                           std::span<const syntax::ParseError> errors, const RuleSet& rules,
                           std::optional<std::span<const IncludeProblem>> include_problems,
                           const ProjectContext& project, std::optional<std::string_view> source = std::nullopt,
                           KnownFileFacts known = {});

// The rules the settings select, checking against the run's Julia version.
RuleSet rules_for_run(const config::Settings& settings, std::optional<julia_version::VersionRange> julia_version);

// The rules for the files of script programs, without the unknown ids:
// those are reported once, from rules_for_run.
RuleSet script_rules_for_run(const config::Settings& settings,
                             std::optional<julia_version::VersionRange> julia_version);

struct LintFilesRequest {
  std::span<const std::filesystem::path> paths;
  const config::Settings* settings = nullptr;
  const discovery::ExcludeFilter* filter = nullptr;
  std::optional<julia_version::VersionRange> julia_version;
  const ProjectContext* project = nullptr;
};

// A file that cannot be read fails the whole call (of several, the first
// recorded wins), and no file not yet started is read then. With a scripts
// context the files of the script programs get the script rules.
Expected<LintFilesOutcome, LintInputError> lint_files(const LintFilesRequest& request);

}  // namespace quelm::linter
