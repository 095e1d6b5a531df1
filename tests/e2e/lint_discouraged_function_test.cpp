// The discouraged-function settings of `quelm.toml`, through `lint`: the
// table that replaces the built-in deny-list, the one consulted before it,
// and a configured name that the file itself defines.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "cli_runner.hpp"
#include "support/temp_tree.hpp"

namespace {

// One run of `lint` over `source` with `settings` in force. The views point at string literals,
// which outlive the tests.
struct SettingsCase {
  std::string_view name;
  std::string_view settings;  // under [lint.rules.discouraged-function]
  std::string_view source;
  std::string_view report;  // the concise lines, all of them; empty for a clean run
};

class DiscouragedFunctionSettings : public ::testing::TestWithParam<SettingsCase> {};

// The whole error output is compared, so an additional finding fails a case just as a missing one
// does.
TEST_P(DiscouragedFunctionSettings, ChooseTheReportedNamesAndAdvice) {
  const SettingsCase& c = GetParam();
  quelm::testing::TempTree tree;
  tree.file("quelm.toml", "[lint.rules.discouraged-function]\n" + std::string(c.settings));
  tree.file("a.jl", c.source);
  CliRun run = run_quelm({"lint", "--output", "concise", "a.jl"}, "", tree.root().string());
  // A clean run still prints its summary line, so an empty `report` stands for that line and
  // status 0.
  if (c.report.empty()) {
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "checked 1 file(s): clean\n");
  } else {
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, c.report);
  }
}

// `functions` replaces the built-in table, so `exit(1)` goes unreported beside a configured `run`;
// `extend-functions` leaves the built-ins in force, so `exit(1)` keeps its own advice beside
// `push!`. That name is quoted because a bare TOML key cannot hold `!`. In the last case the file
// defines `run` itself, so the call is not reported.
const std::vector<SettingsCase> CASES = {
    {"EmptyTableSilencesBuiltins", "functions = {}\n", "exit(1)\ncd(\"/tmp\")\n", ""},
    {"ExtendRewordsABuiltin", "extend-functions = { cd = \"restore the directory\" }\n", "cd(\"/tmp\")\n",
     "a.jl:1:1: warning[discouraged-function] `cd` is discouraged: restore the directory\n"},
    {"ExtendAddsAName", "extend-functions = { \"push!\" = \"build the vector at once\" }\n", "push!(xs, 1)\nexit(1)\n",
     "a.jl:1:1: warning[discouraged-function] `push!` is discouraged: build the vector at once\n"
     "a.jl:2:1: warning[discouraged-function] `exit` is discouraged: let the caller decide when the process ends\n"},
    {"ReplacingTableDropsBuiltins", "functions = { run = \"use the task runner\" }\n", "run(cmd)\nexit(1)\n",
     "a.jl:1:1: warning[discouraged-function] `run` is discouraged: use the task runner\n"},
    {"ConfiguredNameDefinedInTheFile", "functions = { run = \"use the task runner\" }\n", "run(cmd) = cmd\nrun(`ls`)\n",
     ""},
};

INSTANTIATE_TEST_SUITE_P(Lint, DiscouragedFunctionSettings, ::testing::ValuesIn(CASES),
                         [](const ::testing::TestParamInfo<SettingsCase>& info) {
                           // The name becomes part of the test's name, so each case needs a unique
                           // one of letters and digits.
                           return std::string(info.param.name);
                         });

}  // namespace
