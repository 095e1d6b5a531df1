// `lint` end to end: the path checks, the summary and statuses, the three
// output forms on their streams, the warnings, the fix mode's messages, and
// script entry points.

#include <filesystem>

#include <gtest/gtest.h>

#include "cli_runner.hpp"
#include "common/file_io.hpp"
#include "support/temp_tree.hpp"

namespace fs = std::filesystem;

namespace {

std::string read(const fs::path& path) { return quelm::read_text_file(path).value_or("<unreadable>"); }

class Lint : public ::testing::Test {
 protected:
  CliRun run(std::vector<std::string> args, const std::vector<std::string>& env = {}) {
    return run_quelm(args, "", tree_.root().string(), env);
  }

  quelm::testing::TempTree tree_;
};

TEST_F(Lint, PathChecksComeFirst) {
  CliRun none = run({"--no-config", "lint"});
  EXPECT_EQ(none.status, 1);
  EXPECT_EQ(none.err, "error: lint requires at least one path\n");
  tree_.file("a.jl", "x = 1\n");
  CliRun dash = run({"--no-config", "lint", "a.jl", "-"}, {});
  EXPECT_EQ(dash.status, 2);
  EXPECT_NE(dash.err.find("`lint` cannot read from stdin; pass files or directories"), std::string::npos) << dash.err;
  EXPECT_EQ(dash.out, "");
}

TEST_F(Lint, CleanRunInEachForm) {
  tree_.file("a.jl", "x = 1\n");
  tree_.file("sub/b.jl", "f(x) = x\n");
  struct Case {
    std::vector<std::string> args;
    std::string out;
  };
  for (const Case& c : std::vector<Case>{{{"lint", "."}, ""},
                                         {{"lint", "--output", "concise", "."}, ""},
                                         {{"lint", "--output", "json", "."}, "[]"}}) {
    std::vector<std::string> args = c.args;
    args.insert(args.begin(), "--no-config");
    CliRun clean = run(args);
    EXPECT_EQ(clean.status, 0) << clean.err;
    EXPECT_EQ(clean.out, c.out);
    EXPECT_EQ(clean.err, "checked 2 file(s): clean\n");
  }
  // A folder without Julia files is a clean run of no files.
  tree_.folder("empty");
  CliRun empty = run({"--no-config", "lint", "empty"});
  EXPECT_EQ(empty.status, 0);
  EXPECT_EQ(empty.err, "checked 0 file(s): clean\n");
}

TEST_F(Lint, SyntaxErrorsFailTheRunAsErrors) {
  tree_.file("a.jl", "x = 1\n");
  tree_.file("b.jl", "f(\n");
  CliRun concise = run({"--no-config", "lint", "--output", "concise", "."});
  EXPECT_EQ(concise.status, 1);
  EXPECT_TRUE(concise.err.starts_with("./b.jl:")) << concise.err;
  EXPECT_NE(concise.err.find(": error[parse-error] "), std::string::npos) << concise.err;
  EXPECT_EQ(concise.err.find("checked"), std::string::npos);

  CliRun json = run({"--no-config", "lint", "--output", "json", "b.jl"});
  EXPECT_EQ(json.status, 1);
  EXPECT_TRUE(
      json.out.starts_with("[\n  {\n    \"rule\": \"parse-error\",\n    \"severity\": \"error\",\n"
                           "    \"path\": \"b.jl\",\n"))
      << json.out;
  EXPECT_FALSE(json.out.ends_with("\n"));

  // The pretty form shows the snippet and no documentation line.
  CliRun pretty = run({"--no-config", "lint", "b.jl"});
  EXPECT_EQ(pretty.status, 1);
  EXPECT_TRUE(pretty.err.starts_with("error: parse-error\n --> b.jl:")) << pretty.err;
  EXPECT_EQ(pretty.err.find("further information"), std::string::npos) << pretty.err;
}

// Only the pretty form is coloured, and only when asked (standard error is
// no terminal here, so `auto` means plain).
TEST_F(Lint, ColourFollowsTheOption) {
  tree_.file("b.jl", "f(\n");
  struct Case {
    std::vector<std::string> args;
    bool coloured;
  };
  for (const Case& c : std::vector<Case>{{{"--color", "always", "lint", "b.jl"}, true},
                                         {{"--color", "never", "lint", "b.jl"}, false},
                                         {{"lint", "b.jl"}, false},
                                         {{"--color", "always", "lint", "--output", "concise", "b.jl"}, false}}) {
    std::vector<std::string> args = c.args;
    args.insert(args.begin(), "--no-config");
    CliRun run = this->run(args);
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err.find('\x1b') != std::string::npos, c.coloured) << run.err;
  }
}

TEST_F(Lint, InputFailuresNameTheirFile) {
  tree_.file("good.jl", "x = 1\n");
  tree_.file("bad.jl", "x = \"\xff\"\n");
  for (std::vector<std::string> args : {std::vector<std::string>{"lint", "good.jl", "bad.jl"},
                                        std::vector<std::string>{"lint", "--fix", "good.jl", "bad.jl"}}) {
    args.insert(args.begin(), "--no-config");
    CliRun failed = run(args);
    EXPECT_EQ(failed.status, 1);
    EXPECT_TRUE(failed.err.starts_with("error: failed to read bad.jl: ")) << failed.err;
  }
  CliRun missing = run({"--no-config", "lint", "gone.jl"});
  EXPECT_EQ(missing.status, 1);
  EXPECT_TRUE(missing.err.starts_with("error: failed to walk gone.jl: ")) << missing.err;
}

// A byte-order mark that starts a file is no character of its first line:
// columns and the snippet begin after it, while the JSON form keeps byte
// offsets into the file as it is, mark included, where its fixes apply.
TEST_F(Lint, AByteOrderMarkIsNoCharacterOfTheFirstLine) {
  tree_.file("b.jl", "\xEF\xBB\xBFx == nothing\ny == nothing\n");
  tree_.file("e.jl", "\xEF\xBB\xBFx = (\n");
  CliRun concise = run({"--no-config", "lint", "--output", "concise", "b.jl", "e.jl"});
  EXPECT_EQ(concise.err,
            "b.jl:1:1: warning[nothing-comparison] comparison against `nothing` by value; use `===` or `isnothing`\n"
            "b.jl:2:1: warning[nothing-comparison] comparison against `nothing` by value; use `===` or `isnothing`\n"
            "e.jl:1:5: error[parse-error] unclosed `(`\n");

  CliRun pretty = run({"--no-config", "lint", "b.jl"});
  EXPECT_TRUE(
      pretty.err.starts_with("warning: nothing-comparison\n"
                             " --> b.jl:1:1\n"
                             "  |\n"
                             "1 | x == nothing\n"
                             "  | ^^^^^^^^^^^^ comparison"))
      << pretty.err;

  CliRun json = run({"--no-config", "lint", "--output", "json", "b.jl"});
  EXPECT_NE(json.out.find("\"range\": {\n      \"start\": 3,\n      \"end\": 15\n    }"), std::string::npos)
      << json.out;
  EXPECT_NE(json.out.find("\"start\": 5,\n        \"end\": 7,"), std::string::npos) << json.out;
}

TEST_F(Lint, WarningsOfSettingsAndVersion) {
  tree_.file("quelm.toml", "[lint]\nselect = [\"no-such-rule\"]\nignore = [\"other-missing\"]\n");
  tree_.file("a.jl", "x = 1\n");
  const std::string unknown =
      "warning: unknown rule `no-such-rule` in select/extend-select/ignore/severity\n"
      "warning: unknown rule `other-missing` in select/extend-select/ignore/severity\n";
  CliRun plain = run({"lint", "a.jl"});
  EXPECT_EQ(plain.status, 0);
  EXPECT_EQ(plain.err, unknown + "checked 1 file(s): clean\n");
  // Once per run in fix mode too, and no summary line when nothing was fixed.
  CliRun fix = run({"lint", "--fix", "a.jl"});
  EXPECT_EQ(fix.status, 0);
  EXPECT_EQ(fix.err, unknown);
  CliRun version = run({"--no-config", "lint", "--julia-version", "one", "a.jl"});
  EXPECT_EQ(version.status, 0);
  EXPECT_EQ(version.err, "warning: --julia-version `one` is not a valid Julia version\nchecked 1 file(s): clean\n");
}

TEST_F(Lint, FixModeLeavesAFileWithSyntaxErrorsAsRead) {
  fs::path broken = tree_.file("b.jl", "f(\n");
  CliRun fix = run({"--no-config", "lint", "--unsafe-fixes", "b.jl"});
  EXPECT_EQ(fix.status, 1);
  EXPECT_NE(fix.err.find("parse-error"), std::string::npos) << fix.err;
  EXPECT_EQ(fix.err.find("fixed"), std::string::npos) << fix.err;
  EXPECT_EQ(read(broken), "f(\n");
}

// A stale directive (safe fix: deleted) and an assignment as a condition
// (unsafe fix: `==`, since `while (ok = check())` may be meant).
constexpr const char* FIXABLE =
    "function f()\n    # quelm-ignore unused-binding: old\n    y = 2\n    return y\nend\n\n"
    "function g(c)\n    if (ok = c())\n        return ok\n    end\nend\n";

TEST_F(Lint, FixAppliesSafeFixesAndUnsafeOnesOnlyWhenAsked) {
  fs::path file = tree_.file("a.jl", FIXABLE);
  CliRun safe = run({"--no-config", "lint", "--fix", "--output", "concise", "a.jl"});
  EXPECT_EQ(safe.status, 1);
  EXPECT_EQ(safe.err,
            "a.jl:7:9: warning[assignment-in-condition] assignment used as a condition; did you mean `==`?\n"
            "fixed 1 issue(s) in 1 file(s)\n");
  std::string after_safe = read(file);
  EXPECT_EQ(after_safe.find("quelm-ignore"), std::string::npos) << after_safe;
  EXPECT_NE(after_safe.find("(ok = c())"), std::string::npos) << after_safe;

  // Nothing left for a second safe run: no "fixed" line, the file untouched.
  CliRun again = run({"--no-config", "lint", "--fix", "--output", "concise", "a.jl"});
  EXPECT_EQ(again.status, 1);
  EXPECT_EQ(again.err.find("fixed"), std::string::npos) << again.err;
  EXPECT_EQ(read(file), after_safe);

  // `--unsafe-fixes` alone implies `--fix`.
  CliRun unsafe = run({"--no-config", "lint", "--unsafe-fixes", "--output", "json", "a.jl"});
  EXPECT_EQ(unsafe.status, 0) << unsafe.err << unsafe.out;
  EXPECT_EQ(unsafe.out, "[]");
  EXPECT_EQ(unsafe.err, "fixed 1 issue(s) in 1 file(s)\n");
  EXPECT_NE(read(file).find("(ok == c())"), std::string::npos) << read(file);
}

// The fix passes see the run's Julia version: what `lint` reports, `--fix`
// reports too.
TEST_F(Lint, FixModeKeepsTheJuliaVersion) {
  tree_.file("m.jl", "module M\npublic foo\nfoo() = 1\nend\n");
  CliRun plain = run({"--no-config", "lint", "--output", "concise", "--julia-version", "1.0", "m.jl"});
  CliRun fix = run({"--no-config", "lint", "--fix", "--output", "concise", "--julia-version", "1.0", "m.jl"});
  EXPECT_EQ(plain.status, 1);
  EXPECT_NE(plain.err.find("error[julia-version-compat]"), std::string::npos) << plain.err;
  EXPECT_EQ(fix.status, 1);
  EXPECT_EQ(fix.err, plain.err);
}

// An entry point that cannot be read ends the run before any file is linted,
// in fix mode too.
TEST_F(Lint, UnreadableEntryPointEndsTheRun) {
  tree_.file("quelm.toml", "[project]\nentry-points = [\"scripts/../gone.jl\"]\n");
  fs::path file = tree_.file("a.jl", FIXABLE);
  for (const char* mode : {"--output=concise", "--fix"}) {
    CliRun run = this->run({"lint", mode, "a.jl"});
    EXPECT_EQ(run.status, 1) << mode;
    EXPECT_EQ(run.err,
              "error: cannot read script entry point " + (tree_ / "gone.jl").string() + ": No such file or directory\n")
        << mode;
  }
  EXPECT_EQ(read(file), FIXABLE);
}

// The same stale directive in each file of two script programs and of a copy
// outside them. A file that includes others cannot be judged on its own, so
// its directives are dormant; in the program that runs it every name is
// known (main.jl defines what a.jl calls). A program with a `using` no one
// harvested leaves its files unjudged, also b.jl, which looks complete by
// itself.
constexpr const char* STALE = "# quelm-ignore unused-binding: stale\n";

void write_scripts(const quelm::testing::TempTree& tree, const std::string& folder) {
  tree.file(folder + "/main.jl", std::string("helper() = 1\ninclude(\"a.jl\")\n") + STALE + "helper()\n");
  tree.file(folder + "/a.jl", std::string(STALE) + "helper()\n");
  tree.file(folder + "/other.jl", std::string("using Unharvested\ninclude(\"b.jl\")\n") + STALE + "f()\n");
  tree.file(folder + "/b.jl", std::string(STALE) + "g()\n");
}

std::string stale_line(const std::string& file, int line) {
  return file + ":" + std::to_string(line) +
         ":1: warning[outdated-suppression] `unused-binding` reports nothing here; this suppression is no longer "
         "needed\n";
}

TEST_F(Lint, ScriptFilesAreJudgedInTheirPrograms) {
  tree_.file("quelm.toml", "[project]\nentry-points = [\"host/main.jl\", \"host/other.jl\"]\n");
  write_scripts(tree_, "host");
  write_scripts(tree_, "own");
  CliRun run = this->run({"lint", "--output", "concise", "host", "own"});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err, stale_line("host/a.jl", 1) + stale_line("host/main.jl", 3) + stale_line("own/a.jl", 1) +
                         stale_line("own/b.jl", 1));
}

// The fix passes lint in the same programs, and so does the final lint.
TEST_F(Lint, FixWithEntryPointsJudgesScriptFilesInTheirPrograms) {
  tree_.file("quelm.toml", "[project]\nentry-points = [\"host/main.jl\", \"host/other.jl\"]\n");
  write_scripts(tree_, "host");
  write_scripts(tree_, "own");
  CliRun run = this->run({"lint", "--fix", "--output", "concise", "host", "own"});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.err, "fixed 4 issue(s) in 4 file(s)\n");
  struct Case {
    const char* file;
    bool kept;
  };
  for (const Case& c :
       {Case{"host/main.jl", false}, Case{"host/a.jl", false}, Case{"host/other.jl", true}, Case{"host/b.jl", true},
        Case{"own/main.jl", true}, Case{"own/a.jl", false}, Case{"own/other.jl", true}, Case{"own/b.jl", false}}) {
    EXPECT_EQ(read(tree_ / c.file).find(STALE) != std::string::npos, c.kept) << c.file;
  }
}

// A module file named alone is judged with the files it includes, read from
// disk, whether the run is of the file, of its folder or a fix run.
TEST_F(Lint, ModuleFileJudgedWithItsIncludes) {
  tree_.file("src/Pkg.jl", "module Pkg\nimport Base: show\nimport Dates\ninclude(\"show.jl\")\nend\n");
  tree_.file("src/show.jl", "show(io::IO, ::Tuple{}) = print(io, \"()\")\n");
  const std::string only_dates = "src/Pkg.jl:3:8: warning[unused-import] `Dates` is imported but never used\n";
  for (const std::vector<std::string>& paths : {std::vector<std::string>{"src/Pkg.jl"}, {"src"}}) {
    std::vector<std::string> args = {"--no-config", "lint", "--output", "concise"};
    args.insert(args.end(), paths.begin(), paths.end());
    CliRun lint = run(args);
    EXPECT_EQ(lint.status, 1) << lint.err;
    EXPECT_TRUE(lint.err.starts_with(only_dates)) << lint.err;
    EXPECT_EQ(lint.err.find("`show`"), std::string::npos) << lint.err;
  }
  CliRun fix = run({"--no-config", "lint", "--fix", "--output", "concise", "src/Pkg.jl"});
  EXPECT_TRUE(fix.err.starts_with(only_dates)) << fix.err;
}

// The parser reports an unclosed construct when it gives up on it, after the
// errors inside; the report lists a file's findings by position all the same.
TEST_F(Lint, FindingsOfAFileComeInPositionOrder) {
  tree_.file("a.jl", "y = (1 +\nz = [2,\n");
  CliRun concise = run({"--no-config", "lint", "--output", "concise", "a.jl"});
  EXPECT_EQ(concise.status, 1);
  EXPECT_EQ(concise.err,
            "a.jl:1:5: error[parse-error] unclosed `(`\n"
            "a.jl:2:5: error[parse-error] unterminated argument list\n");
  CliRun json = run({"--no-config", "lint", "--output", "json", "a.jl"});
  size_t first = json.out.find("unclosed `(`");
  size_t second = json.out.find("unterminated argument list");
  ASSERT_NE(second, std::string::npos) << json.out;
  EXPECT_LT(first, second) << json.out;
}

// An included file that is no UTF-8 text cannot be included: it is reported
// on its include call like a missing one, with the reason.
TEST_F(Lint, AnIncludeThatCannotBeDecodedIsReported) {
  tree_.file("src/M.jl", "module M\ninclude(\"bad.jl\")\ninclude(\"gone.jl\")\nend\n");
  tree_.file("src/bad.jl", "x = \"\xff\"\n");
  CliRun lint = run({"--no-config", "lint", "--output", "concise", "src/M.jl"});
  EXPECT_EQ(lint.status, 1);
  EXPECT_EQ(lint.err,
            "src/M.jl:2:9: error[missing-include-file] included file \"bad.jl\" cannot be read: invalid UTF-8 at "
            "byte 5\n"
            "src/M.jl:3:9: error[missing-include-file] included file \"gone.jl\" does not exist\n");
}

}  // namespace
