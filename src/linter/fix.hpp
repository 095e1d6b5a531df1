#pragma once
// The fixes of a lint run: which edits of a list of diagnostics are taken and
// how overlapping ones are resolved, the passes of lint and fix over one
// text, and `--fix` over the input files.
//
// A pass whose edits give the text more syntax errors than it had is
// dropped, so a fixed file never parses worse than it read.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "common/result.hpp"
#include "discovery/input_files.hpp"
#include "env/project_scope.hpp"
#include "env/script_discovery.hpp"
#include "linter/diagnostic.hpp"
#include "linter/library_context.hpp"
#include "linter/lint_context.hpp"
#include "linter/lint_files.hpp"
#include "linter/rule_set.hpp"

namespace quelm::linter {

// At most this many passes apply fixes; one more lint gives what remains.
inline constexpr size_t MAX_FIX_PASSES = 10;

struct AppliedFixes {
  std::string text;
  size_t applied = 0;
};

// Takes the fixes (the safe ones, or all with `allow_unsafe`) in diagnostic
// and fix order, sorted stably by range; a fix that starts before the end of
// the last one taken is skipped. Several insertions at one offset are all
// taken, in that order.
AppliedFixes apply_fixes(std::string_view text, std::span<const Diagnostic> diagnostics, bool allow_unsafe);

// One lint of a text in memory, with the include problems of that one file
// (none without a path).
FileLintResult lint_text(const std::optional<std::filesystem::path>& path, std::string_view text, const RuleSet& rules,
                         const ProjectContext& project);

struct FixOutcome {
  std::string text;
  std::vector<Diagnostic> remaining;  // of the last lint
  uint64_t applied = 0;               // over all passes
};

FixOutcome fix_until_stable(const std::optional<std::filesystem::path>& path, std::string text, const RuleSet& rules,
                            const ProjectContext& project, bool allow_unsafe);

// What the passes of a run with entry points lint against: the files of the
// script programs as read before any file was fixed, the programs built
// from them, and the rules for the files within them.
struct ScriptFixInputs {
  std::span<const std::filesystem::path> entry_points;
  const env::ScriptDiscovery* files = nullptr;
  const env::ProjectScope* programs = nullptr;
  const RuleSet* rules = nullptr;
  // The run's library index; null when none was built.
  const ProjectLibrary* library = nullptr;
};

// One lint of a pass with entry points. The programs are rebuilt with the
// file's current text in place of the one read, so a fix that drops an
// include is seen by the next pass; the file gets the script rules when it
// lies within them, and a scripts context of those programs.
FileLintResult lint_in_scripts(const std::filesystem::path& path, std::string_view text, const RuleSet& general,
                               const ScriptFixInputs& scripts);

struct FileFixResult {
  uint64_t applied = 0;
  bool changed = false;  // the file was rewritten
  std::vector<Diagnostic> remaining;
};

struct FixRun {
  const RuleSet* rules = nullptr;  // the general rules
  // The context of a run without entry points.
  const ProjectContext* project = nullptr;
  bool allow_unsafe = false;
  // Present with entry points: then every pass lints with lint_in_scripts.
  const ScriptFixInputs* scripts = nullptr;
};

// Every file through the fix passes, on the shared pool; a file is written
// once, through a temporary file renamed over it, and only when its text
// changed. The first read or write failure ("failed to read {}: {}",
// "failed to write {}: {}") ends the run: files not yet started are left
// alone, files already written stay written.
Result<std::vector<FileFixResult>> fix_files(std::span<const discovery::InputFile> files, const FixRun& run);

}  // namespace quelm::linter
