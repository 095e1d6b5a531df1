// Start-up end to end: help, usage errors, exit statuses and the roads that
// this build does not have.

#include <unistd.h>

#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include "cli_runner.hpp"

namespace fs = std::filesystem;

namespace {

TEST(Startup, NoArgumentsPrintHelpOnStandardErrorWithStatusTwo) {
  CliRun run = run_quelm({});
  EXPECT_EQ(run.status, 2);
  EXPECT_EQ(run.out, "");
  EXPECT_TRUE(
      run.err.starts_with("Quelm: a language server, formatter, and linter for Julia\n\n"
                          "Usage: quelm [OPTIONS] <COMMAND>\n"))
      << run.err;
}

TEST(Startup, HelpGoesToStandardOutput) {
  CliRun short_help = run_quelm({"-h"});
  EXPECT_EQ(short_help.status, 0);
  EXPECT_EQ(short_help.err, "");
  CliRun long_help = run_quelm({"--help"});
  EXPECT_EQ(long_help.status, 0);
  // The two forms differ in detail: only --help lists the possible values.
  EXPECT_NE(short_help.out, long_help.out);
  EXPECT_NE(long_help.out.find("Possible values:"), std::string::npos);
  EXPECT_EQ(short_help.out.find("Possible values:"), std::string::npos);
}

TEST(Startup, UsageErrorsGoToStandardErrorWithStatusTwo) {
  // Values are matched with their case, so "CST" is refused although "cst" is valid.
  CliRun run = run_quelm({"parse", "--to", "CST"});
  EXPECT_EQ(run.status, 2);
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(run.err,
            "error: invalid value 'CST' for '--to <TO>'\n  [possible values: cst, sexpr]\n\n"
            "For more information, try '--help'.\n");
}

TEST(Startup, HelpShowsTheNameTheProgramWasInvokedUnder) {
  // The process id keeps test processes running at the same time from sharing a link. A leftover
  // link is removed first, since create_symlink throws when the path exists.
  fs::path link = fs::temp_directory_path() / ("quelm-renamed-" + std::to_string(::getpid()) + ".exe");
  fs::remove(link);
  fs::create_symlink(QUELM_BINARY, link);
  // The unknown option forces a usage error, whose text names the program; the name must be that
  // of the link, ".exe" included, not that of the binary it points to.
  CliRun run = run_program(link.string(), {"parse", "--bogus"});
  fs::remove(link);
  EXPECT_EQ(run.status, 2);
  EXPECT_NE(run.err.find("Usage: " + link.filename().string() + " parse [OPTIONS] [FILE]\n"), std::string::npos)
      << run.err;
}

TEST(Startup, LoggerVariablesAreReadAndCheckedAtStart) {
  // Both values are invalid: each costs one warning, in this order, and the run goes on to status
  // 0. -q hides the tree, not the warnings.
  CliRun run = run_quelm({"parse", "-q", "-"}, "x", "", {"QUELM_LOG=quelm::cli=loud", "QUELM_LOG_STYLE=sometimes"});
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.err,
            "warning: ignoring invalid QUELM_LOG directive 'quelm::cli=loud'\n"
            "warning: ignoring invalid QUELM_LOG_STYLE 'sometimes' (expected auto, always or never)\n");
  // Valid values for both variables leave the status at 0 too.
  EXPECT_EQ(run_quelm({"parse", "-q", "-"}, "x", "", {"QUELM_LOG=info", "QUELM_LOG_STYLE=never"}).status, 0);
}

}  // namespace
