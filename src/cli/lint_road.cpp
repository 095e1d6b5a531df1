/*
 * Runs the `lint` command, with or without fixes. lint_road gathers the settings, the Julia
 * version and the entry points into a LintRun; run_lint_command reads the scripts and the library
 * index once and hands them to lint_plain or lint_fix. Both pass them to the linter as a
 * ProjectContext, which holds plain pointers, so the owners must outlive each call. Diagnostics go
 * out through write_diagnostics, and the exit code is 1 when something is left to report as a
 * problem, else 0.
 */
#include "cli/lint_road.hpp"

#include <unistd.h>

#include <algorithm>

#include <fmt/format.h>

#include "cli/cli_config.hpp"
#include "cli/lint_library.hpp"
#include "cli/output.hpp"
#include "cli/road_setup.hpp"
#include "cli/usage_error.hpp"
#include "common/file_io.hpp"
#include "common/system.hpp"
#include "discovery/input_files.hpp"
#include "env/project_scope.hpp"
#include "env/script_discovery.hpp"
#include "linter/fix.hpp"
#include "linter/lint_files.hpp"
#include "linter/render.hpp"
#include "text/entry_points.hpp"

namespace quelm::cli {
namespace {
namespace fs = std::filesystem;

// Colours on standard error: `auto` wants a terminal and no NO_COLOR at all
// (set to the empty text it still counts).
bool lint_colour(ColorMode mode) {
  // Without a default case the compiler can warn when a new mode is not handled; the return after
  // the switch covers values outside the enumerators.
  switch (mode) {
    case ColorMode::Always: return true;
    case ColorMode::Never: return false;
    // The variable is tested for presence, not content, so NO_COLOR= turns colours off just as
    // NO_COLOR=1 does.
    case ColorMode::Auto: return env_value("NO_COLOR") == nullptr && is_terminal(STDERR_FILENO);
  }
  return false;
}

linter::RenderFormat render_format(OutputFormat output) {
  switch (output) {
    case OutputFormat::Pretty: return linter::RenderFormat::Pretty;
    case OutputFormat::Concise: return linter::RenderFormat::Concise;
    case OutputFormat::Json: return linter::RenderFormat::Json;
  }
  return linter::RenderFormat::Pretty;
}

// The text of a diagnostic's file for its snippet; silently none when it
// cannot be read.
std::optional<std::string> load_source_for_render(const std::optional<fs::path>& path) {
  // A diagnostic need not belong to a file. A missing path and a failed read both give no text, so
  // neither stops the report.
  if (!path) return std::nullopt;
  Result<std::string> text = read_text_file(*path);
  if (!text) return std::nullopt;
  return std::move(*text);
}

// The script programs of the configured entry points and the files they
// were built from, as read before anything was fixed.
struct ScriptSetup {
  env::ScriptDiscovery files;
  env::ProjectScope programs;
};

// Reads every file the entry points reach; one that cannot be read ends the
// road. None without entry points.
Result<std::optional<ScriptSetup>> set_up_scripts(std::span<const fs::path> entry_points) {
  // A success holding an empty optional: having no entry points is not an error, and callers test
  // the optional to choose between script and library mode.
  if (entry_points.empty()) return std::optional<ScriptSetup>();
  env::ScriptDiscovery files = env::discover_script_includes(entry_points);
  // The programs are built from the files just discovered, and both are kept together because
  // lint_fix passes both to the fixer.
  Result<env::ProjectScope> programs = env::check_script_entry_points(entry_points, files);
  if (!programs) return std::unexpected(std::move(programs.error()));
  return std::optional<ScriptSetup>(ScriptSetup{std::move(files), std::move(*programs)});
}

// The scripts of the entry points when there are any, else the library
// index when one was built, else nothing.
linter::ProjectContext project_context(const std::optional<ScriptSetup>& scripts,
                                       const std::optional<linter::ProjectLibrary>& library) {
  // The result points into the two arguments and owns nothing, so they have to stay alive and in
  // place while the context is used.
  const linter::ProjectLibrary* index = library ? &*library : nullptr;
  // Scripts take precedence, but the index still goes along when there is one, since script rules
  // can need it.
  if (scripts) return {linter::ProjectContextKind::Scripts, &scripts->programs, index};
  if (index) return {linter::ProjectContextKind::Library, nullptr, index};
  return {};
}

std::vector<linter::Diagnostic> flatten_diagnostics(std::vector<linter::FileLintResult>& results) {
  std::vector<linter::Diagnostic> all;
  // Moves the diagnostics out and leaves the results hollow; the order is that of the files, then
  // that within each file.
  for (linter::FileLintResult& result : results)
    std::move(result.diagnostics.begin(), result.diagnostics.end(), std::back_inserter(all));
  return all;
}

Result<void> warn_unknown_rules(std::span<const std::string> ids) {
  // All warnings are collected into one write; with no unknown ids the text is empty.
  std::string text;
  for (const std::string& id : ids)
    text += fmt::format("warning: unknown rule `{}` in select/extend-select/ignore/severity\n", id);
  return write_stderr(text);
}

// The rendered diagnostics go to standard output as JSON, else to standard
// error, also when there are none.
Result<void> write_diagnostics(const LintRun& run, std::span<const linter::Diagnostic> diagnostics) {
  linter::RenderOptions options{render_format(run.output), lint_colour(run.color), true};
  std::string text = linter::render_diagnostics(diagnostics, options, load_source_for_render);
  // Only JSON uses standard output, so it can be piped without warnings or summaries mixed in, as
  // those go to standard error.
  return run.output == OutputFormat::Json ? write_stdout(text) : write_stderr(text);
}

Expected<linter::LintFilesOutcome, linter::LintInputError> lint_all(const LintRun& run,
                                                                    const linter::ProjectContext& project) {
  // The context is passed by address; a temporary given by the caller lives until the full call
  // expression ends, which is long enough.
  return linter::lint_files({run.paths, run.settings, run.filter, run.julia_version, &project});
}

// Lints without changing files. Warnings about unknown rules come before the diagnostics, and the
// summary line is written only when the run did not fail.
RoadOutcome lint_plain(const LintRun& run, const std::optional<ScriptSetup>& scripts,
                       const std::optional<linter::ProjectLibrary>& library) {
  Expected<linter::LintFilesOutcome, linter::LintInputError> outcome = lint_all(run, project_context(scripts, library));
  if (!outcome) return failure(linter::fmt_lint_input_error(outcome.error()));
  if (Result<void> warned = warn_unknown_rules(outcome->unknown_rule_ids); !warned)
    return std::unexpected(std::move(warned.error()));
  // Files with syntax errors are looked for separately, so such a file fails the run even when the
  // count of rule diagnostics is 0.
  bool failed = outcome->rule_diagnostic_count != 0 ||
                std::any_of(outcome->results.begin(), outcome->results.end(), [](const linter::FileLintResult& r) {
                  return r.kind == linter::FileLintKind::SyntaxErrors;
                });
  std::vector<linter::Diagnostic> diagnostics = flatten_diagnostics(outcome->results);
  if (Result<void> written = write_diagnostics(run, diagnostics); !written)
    return std::unexpected(std::move(written.error()));
  if (failed) return 1u;
  if (Result<void> written = write_stderr(fmt::format("checked {} file(s): clean\n", outcome->files_checked)); !written)
    return std::unexpected(std::move(written.error()));
  return 0u;
}

// After the fixes of a run with entry points, the programs are read again
// from the rewritten files and every file is linted once more in them.
Expected<std::vector<linter::Diagnostic>, RoadFailure> lint_after_fixes(
    const LintRun& run, const std::optional<linter::ProjectLibrary>& library) {
  // The programs from set_up_scripts describe the files as they were before the fixes, so they
  // cannot be reused here.
  Result<env::ProjectScope> programs = env::check_script_entry_points(run.entry_points);
  if (!programs) return std::unexpected(std::move(programs.error()));
  Expected<linter::LintFilesOutcome, linter::LintInputError> outcome =
      lint_all(run, {linter::ProjectContextKind::Scripts, &*programs, library ? &*library : nullptr});
  if (!outcome) return failure(linter::fmt_lint_input_error(outcome.error()));
  // `programs` ends with this function, so only the diagnostics are handed back, by value.
  return flatten_diagnostics(outcome->results);
}

// Fixes the files, then reports what remains. With entry points the fixer's own list of remaining
// diagnostics is replaced by a fresh lint, because a fix in one file can matter to another file of
// the same program.
RoadOutcome lint_fix(const LintRun& run, const std::optional<ScriptSetup>& scripts,
                     const std::optional<linter::ProjectLibrary>& library) {
  linter::RuleSet rules = linter::rules_for_run(*run.settings, run.julia_version);
  if (Result<void> warned = warn_unknown_rules(rules.unknown_rule_ids); !warned)
    return std::unexpected(std::move(warned.error()));
  auto files = discovery::collect_input_files(run.paths, *run.filter);
  if (!files) return failure(discovery::fmt_discovery_error(files.error()));
  // Both optionals are declared outside the block because fix_files receives pointers to them;
  // inside it they would be gone before the call.
  std::optional<linter::RuleSet> script_rules;
  std::optional<linter::ScriptFixInputs> script_inputs;
  if (scripts) {
    script_rules.emplace(linter::script_rules_for_run(*run.settings, run.julia_version));
    script_inputs = linter::ScriptFixInputs{run.entry_points, &scripts->files, &scripts->programs, &*script_rules,
                                            library ? &*library : nullptr};
  }
  linter::ProjectContext project = project_context(scripts, library);
  // A null last member tells the fixer that there are no script inputs, which is the case whenever
  // no entry points were given.
  Result<std::vector<linter::FileFixResult>> fixed =
      linter::fix_files(*files, {&rules, &project, run.unsafe_fixes, script_inputs ? &*script_inputs : nullptr});
  if (!fixed) return std::unexpected(std::move(fixed.error()));
  uint64_t applied = 0;
  size_t changed = 0;
  std::vector<linter::Diagnostic> remaining;
  for (linter::FileFixResult& file : *fixed) {
    applied += file.applied;
    // Counts files, while `applied` counts single fixes: three fixes in one file and none in
    // another print "fixed 3 issue(s) in 1 file(s)".
    changed += file.changed ? 1 : 0;
    std::move(file.remaining.begin(), file.remaining.end(), std::back_inserter(remaining));
  }
  if (scripts) {
    Expected<std::vector<linter::Diagnostic>, RoadFailure> final_lint = lint_after_fixes(run, library);
    if (!final_lint) return std::unexpected(std::move(final_lint.error()));
    // Replaces the list and does not append to it, or issues found by both passes would be shown
    // twice.
    remaining = std::move(*final_lint);
  }
  if (Result<void> written = write_diagnostics(run, remaining); !written)
    return std::unexpected(std::move(written.error()));
  if (applied > 0)
    if (Result<void> written = write_stderr(fmt::format("fixed {} issue(s) in {} file(s)\n", applied, changed));
        !written)
      return std::unexpected(std::move(written.error()));
  // Fixes that were applied do not affect the code: a run that fixed ten issues and left one still
  // returns 1.
  return remaining.empty() ? 0u : 1u;
}

}  // namespace

// Checks the paths first, so a wrong call fails before any entry point is read. The rule set built
// here only decides whether the library index is needed; the lint itself works from the settings.
RoadOutcome run_lint_command(const LintRun& run) {
  if (run.paths.empty()) return failure("lint requires at least one path");
  if (std::any_of(run.paths.begin(), run.paths.end(), names_stdin))
    return usage_failure("lint", args::ErrorKind::ArgumentConflict,
                         "`lint` cannot read from stdin; pass files or directories");
  Result<std::optional<ScriptSetup>> scripts = set_up_scripts(run.entry_points);
  if (!scripts) return std::unexpected(std::move(scripts.error()));
  // With entry points the script files get undefined-name, which needs the
  // index too.
  linter::RuleSet rules = run.entry_points.empty() ? linter::rules_for_run(*run.settings, run.julia_version)
                                                   : linter::script_rules_for_run(*run.settings, run.julia_version);
  std::optional<env::LibraryIndex> index = lint_library_index(rules, run.paths);
  std::optional<linter::ProjectLibrary> library;
  // `index` and `library` stay in this frame until the chosen run returns, as the contexts made
  // there point at `library`.
  if (index) library.emplace(*index);
  // Asking for unsafe fixes is enough to turn fixing on, even without `fix`.
  if (run.fix || run.unsafe_fixes) return lint_fix(run, *scripts, library);
  return lint_plain(run, *scripts, library);
}

RoadOutcome lint_road(const Cli& cli, const LintArgs& args) {
  Expected<RoadSetup, RoadFailure> setup = set_up(cli, args.exclude, args.force_exclude);
  if (!setup) return std::unexpected(std::move(setup.error()));
  std::error_code ec;
  // The lint driver works from the working directory: it must be known.
  fs::path cwd = fs::current_path(ec);
  if (ec) return failure(ec.message());
  LintJuliaVersion version = lint_julia_version(args.julia_version, setup->loaded.settings, cwd);
  // A warning about the version does not end the run; only failing to write it does.
  if (version.warning)
    if (Result<void> written = write_stderr(fmt::format("warning: {}\n", *version.warning)); !written)
      return std::unexpected(std::move(written.error()));
  const config::DiscoveredConfig& loaded = setup->loaded;
  // Stays empty when the settings are the defaults, as no file then exists that the entry points
  // could have come from.
  std::optional<fs::path> config_file;
  if (loaded.source.kind != config::ConfigSourceKind::Default) config_file = loaded.source.path;
  std::vector<fs::path> entry_points = text::resolve_entry_points(loaded.settings.entry_points, config_file);
  // The members are filled by position, so their order must match LintRun. It takes addresses
  // inside `setup`, which therefore has to live until run_lint_command returns.
  LintRun run{args.paths,       args.output,  args.fix,       args.unsafe_fixes, cli.color,
              &loaded.settings, entry_points, &setup->filter, version.range};
  return run_lint_command(run);
}

}  // namespace quelm::cli
