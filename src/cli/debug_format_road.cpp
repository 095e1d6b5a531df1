/*
 * Sets up the configuration and filter, discovers the files, checks them all, then walks the
 * results in order to write artefacts, log lines and the closing output. `Walk` carries the state
 * that decides the end: failure entries and the trouble flag both lead to status 1. An unreadable
 * file or a failed artefact write does not stop the walk, but a failed write to standard error
 * does.
 */
#include "cli/debug_format_road.hpp"

#include <cstdint>
#include <utility>
#include <vector>

#include <fmt/format.h>

#include "cli/debug_artifacts.hpp"
#include "cli/debug_check.hpp"
#include "cli/debug_report.hpp"
#include "cli/output.hpp"
#include "cli/road_setup.hpp"
#include "text/path.hpp"

namespace quelm::cli {
namespace {

// What the walk over the results gathers, in file order.
struct Walk {
  // Leaves out unreadable files: of three files with one unreadable, the closing output counts 2.
  uint64_t files_read = 0;
  bool trouble = false;  // a file that could not be read or its artefacts written
  std::vector<ReportEntry> entries;
};

Result<void> log_line(std::string_view line) { return write_stderr(fmt::format("{}\n", line)); }

// One readable file: its artefacts first, then its log lines and entries.
Result<void> take_report(const DebugFormatArgs& args, std::string display, FileCheckReport report, Walk& walk) {
  ++walk.files_read;
  if (args.dump_dir) {
    // Has to come before the loop below, which moves the failures out of the report.
    Result<void> written =
        write_debug_artifacts(*args.dump_dir, sanitize_artifact_name(display), report, args.dump_passes);
    if (!written) {
      walk.trouble = true;
      if (auto logged = log_line(fmt::format("quelm: cannot write debug artifacts to {}: {}",
                                             text::display_path(*args.dump_dir), written.error()));
          !logged)
        return logged;
    }
  }
  for (CheckFailure& failure : report.failures) {
    if (!args.report) {
      std::string line = fmt::format("Debug check failed ({}) in {}", failure_kind_name(failure.kind), display);
      // Only here is `left` a message; for the other kinds it is a whole source text, too long for
      // a log line.
      if (failure.kind == FailureKind::FormatError) line += fmt::format("\n  {}", failure.left);
      if (auto logged = log_line(line); !logged) return logged;
    }
    // `display` is copied because one file can have two failures, one from each check.
    walk.entries.push_back(ReportEntry{display, std::move(failure)});
  }
  return {};
}

Result<Walk> walk_results(const DebugFormatArgs& args, std::vector<DebugFileResult> results) {
  Walk walk;
  for (DebugFileResult& result : results) {
    Result<void> taken = {};
    if (result.outcome) {
      taken = take_report(args, std::move(result.display), std::move(*result.outcome), walk);
    } else {
      walk.trouble = true;
      taken = log_line(result.outcome.error());
    }
    if (!taken) return std::unexpected(std::move(taken.error()));
  }
  return walk;
}

}  // namespace

RoadOutcome run_debug_format(const Cli& cli, const DebugFormatArgs& args) {
  Expected<RoadSetup, RoadFailure> setup = set_up(cli, args.exclude, args.force_exclude);
  if (!setup) return std::unexpected(std::move(setup.error()));
  // Tested after the setup, so a configuration error is reported ahead of a missing path. The
  // result of the log write is dropped, as the status is 2 either way.
  if (args.paths.empty()) {
    (void)log_line("quelm: debug format requires at least one file or directory");
    return 2u;
  }
  auto files = discover(args.paths, setup->filter);
  if (!files) return std::unexpected(std::move(files.error()));
  if (files->empty()) {
    // With `force_exclude`, a run left with no files ends quietly with status 0; without it, the
    // same empty list is an error.
    if (args.force_exclude) return 0u;
    return failure("no .jl files found under the provided input paths");
  }
  // Every job finishes before anything is printed, so output keeps file order.
  Result<Walk> walk = walk_results(args, debug_check_files(*files, setup->loaded.settings.format, args.checks));
  if (!walk) return std::unexpected(std::move(walk.error()));
  Result<void> written = {};
  // The report is printed even when nothing failed. Without it, standard output stays empty unless
  // everything passed, since the log lines have already told the rest.
  if (args.report)
    written = write_stdout(render_debug_report(args.checks, walk->files_read, walk->entries));
  else if (walk->entries.empty() && !walk->trouble)
    written = write_stdout(
        fmt::format("All checks passed (checks: {}, files: {})\n", value_name(args.checks), walk->files_read));
  if (!written) return std::unexpected(std::move(written.error()));
  // Trouble counts even without entries, so an unreadable file gives status 1 although the report
  // lists no failure for it.
  return walk->entries.empty() && !walk->trouble ? 0u : 1u;
}

}  // namespace quelm::cli
