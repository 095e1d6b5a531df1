// Input discovery end to end: the roads report missing paths, non-Julia
// files and bad patterns with the exact texts, and their usage errors.

#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include "cli_runner.hpp"

namespace fs = std::filesystem;

namespace {

// Runs the program in a throwaway folder with one Julia file and one text file, and compares
// statuses and messages exactly. The constructor creates the folder and the destructor removes it,
// so the object must live until the last run of its test has ended. One test goes through
// discovery errors of several commands with configuration switched off; the other covers the usage
// errors of `format`, first with supplied input and then at a terminal.
struct Folder {
  fs::path path;
  Folder() {
    std::string pattern = (fs::temp_directory_path() / "quelm-discovery-XXXXXX").string();
    path = ::mkdtemp(pattern.data());
    // The stream is a temporary that closes at the end of the statement, so the text is on disk
    // before any run starts.
    std::ofstream(path / "notes.txt") << "notes\n";
    std::ofstream(path / "a.jl") << "x = 1\n";
  }
  ~Folder() { fs::remove_all(path); }
};

}  // namespace

TEST(Discovery, RoadsReportDiscoveryErrors) {
  Folder folder;
  struct Case {
    std::vector<std::string> args;
    int status;
    std::string err;
  } cases[] = {
      {{"format", "missing.jl"}, 1, "error: failed to walk missing.jl: path does not exist\n"},
      {{"format", "notes.txt"}, 1, "error: not a Julia (.jl) file: notes.txt\n"},
      {{"format", "\x1b]0;x\x07.jl"}, 1, "error: failed to walk \\u{1b}]0;x\\u{7}.jl: path does not exist\n"},
      {{"debug", "format", "missing.jl"}, 1, "error: failed to walk missing.jl: path does not exist\n"},
      {{"format", "--exclude", "[", "a.jl"},
       1,
       "error: invalid exclude pattern `[`: unclosed character class; missing ']'\n"},
      {{"debug", "format"}, 2, "quelm: debug format requires at least one file or directory\n"},
      {{"lint", "missing.jl"}, 1, "error: failed to walk missing.jl: path does not exist\n"},
      {{"lint", "a.jl", "notes.txt"}, 1, "error: not a Julia (.jl) file: notes.txt\n"},
      {{"lint"}, 1, "error: lint requires at least one path\n"},
      {{"lint", "a.jl", "-"},
       2,
       "error: `lint` cannot read from stdin; pass files or directories\n\n"
       "Usage: quelm lint [OPTIONS] [PATH]...\n\nFor more information, try '--help'.\n"},
      {{"lint", "--julia-version", "newest", "a.jl"},
       0,
       "warning: --julia-version `newest` is not a valid Julia version\n"
       "checked 1 file(s): clean\n"},
      {{"debug", "format", "--exclude", "a.jl", "--force-exclude", "a.jl"}, 0, ""},
  };
  for (const Case& c : cases) {
    std::vector<std::string> args = {"--no-config"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    CliRun run = run_quelm(args, "", folder.path.string());
    EXPECT_EQ(run.status, c.status) << c.args[0] << " " << c.args.back();
    EXPECT_EQ(run.err, c.err) << c.args[0] << " " << c.args.back();
    // Holds even for the lint run that succeeds, because its summary goes to standard error.
    EXPECT_EQ(run.out, "");
  }
}

TEST(Discovery, FormatUsageErrors) {
  Folder folder;
  // The leading newline leaves a blank line between the error and the usage text.
  const std::string usage = "\nUsage: quelm format [OPTIONS] [PATH]...\n\nFor more information, try '--help'.\n";
  const std::string check_conflict =
      "error: `--check` reports on files and cannot read from stdin; pass files or directories\n";
  const std::string stdin_conflict = "error: `-` reads from stdin and cannot be combined with other paths\n";
  struct Case {
    std::vector<std::string> args;
    std::string error_line;
  } cases[] = {
      {{"format", "--check", "-"}, check_conflict},
      {{"format", "--check"}, check_conflict},
      {{"format", "-", "a.jl"}, stdin_conflict},
      {{"format", "-", "-"}, stdin_conflict},
  };
  // The input is supplied each time, so `format --check` without a path must get the same answer
  // as with `-`.
  for (const Case& c : cases) {
    CliRun run = run_quelm(c.args, "x\n", folder.path.string());
    EXPECT_EQ(run.status, 2) << c.args.back();
    EXPECT_EQ(run.err, c.error_line + usage);
    EXPECT_EQ(run.out, "");
  }

  // With a terminal as standard input and no paths, the run must end with an error instead of
  // waiting for typed text.
  CliRun at_terminal = run_at_terminal({"format"}, folder.path.string());
  // Status -1 with no error text is how the helper reports that it could not open a
  // pseudo-terminal. The skip stands last so that the table above is checked in any case.
  if (at_terminal.status == -1 && at_terminal.err.empty()) GTEST_SKIP() << "no pseudo-terminal available";
  EXPECT_EQ(at_terminal.status, 2);
  EXPECT_EQ(at_terminal.err,
            "error: no input paths; pass files or directories to format, or `-` to read from stdin\n" + usage);
}
