// `format` on files: in place (only changed files are written, atomically,
// keeping permissions and links), the `--safe` batch (one refusal writes
// nothing), and `--check` (the report, quiet or with whole-file diffs, and
// the status); then the same modes over a copy of the real-code corpus.

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include <gtest/gtest.h>

#include "cli_runner.hpp"
#include "support/corpus_files.hpp"
#include "support/temp_tree.hpp"

namespace fs = std::filesystem;

namespace {

// Binary mode keeps the bytes as they are on disk, so line breaks compare exactly. A file that
// cannot be opened reads as empty text rather than failing here.
std::string read(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// Each test gets its own folder tree, and `run` starts the program inside it. Relative arguments
// therefore resolve below the tree, and the expected messages can spell paths such as `./b.jl`.
class FormatFiles : public ::testing::Test {
 protected:
  CliRun run(std::vector<std::string> args) {
    // The flag goes before the subcommand; `args` is a copy, so the caller's list is untouched.
    args.insert(args.begin(), "--no-config");
    return run_quelm(args, "", tree_.root().string());
  }

  quelm::testing::TempTree tree_;
};

constexpr const char* FORMATTED = "x = 1\ny = 2\n";
// Must format to exactly FORMATTED: the in-place tests compare the rewritten files with that text.
// The semicolon becomes a line break and the blank lines at the end go away.
constexpr const char* UNFORMATTED = "x = 1;   y = 2\n\n\n";

TEST_F(FormatFiles, CheckReportsWhatWouldChangeAndWritesNothing) {
  tree_.file("a.jl", FORMATTED);
  tree_.file("b.jl", UNFORMATTED);
  CliRun clean = run({"format", "--check", "a.jl"});
  EXPECT_EQ(clean.status, 0);
  EXPECT_EQ(clean.out, "");

  // With `-q` the report is the names and a summary count; the same check without it, below,
  // prints diffs and no count.
  CliRun quiet = run({"-q", "format", "--check", "a.jl", "b.jl"});
  EXPECT_EQ(quiet.status, 1) << quiet.err;
  EXPECT_EQ(quiet.out, "would reformat b.jl\n1 of 2 file(s) would be reformatted\n");

  CliRun diff = run({"format", "--check", "."});
  EXPECT_EQ(diff.status, 1) << diff.err;
  // The old text has three line breaks, so three `-` lines, two of them blank. The name starts
  // with `./` because the file was found through `.`, not named itself.
  EXPECT_EQ(diff.out, "would reformat ./b.jl\n-x = 1;   y = 2\n-\n-\n+x = 1\n+y = 2\n");
  EXPECT_EQ(read(tree_ / "b.jl"), UNFORMATTED);
}

TEST_F(FormatFiles, InPlaceWritesOnlyChangedFilesAndKeepsModesAndLinks) {
  fs::path same = tree_.file("src/same.jl", FORMATTED);
  fs::path changed = tree_.file("src/changed.jl", UNFORMATTED);
  fs::path target = tree_.file("elsewhere/target.jl", UNFORMATTED);
  // The link's target is relative to `src`, where the link lies. `elsewhere` is not among the
  // arguments, so only the link leads to the target.
  tree_.link("../elsewhere/target.jl", "src/link.jl");
  ::chmod(changed.c_str(), 0640);
  struct stat before {};
  ::stat(same.c_str(), &before);

  CliRun result = run({"format", "src", "src/link.jl"});
  EXPECT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(result.out + result.err, "");
  EXPECT_EQ(read(changed), FORMATTED);
  EXPECT_EQ(read(target), FORMATTED);
  // Renaming a new file over the link's own path would leave a regular file here and the target
  // unchanged.
  EXPECT_TRUE(fs::is_symlink(tree_ / "src/link.jl"));
  struct stat after {};
  ::stat(same.c_str(), &after);
  EXPECT_EQ(after.st_mtim.tv_nsec, before.st_mtim.tv_nsec);
  // The inode changes if the file is replaced by a rename, the time if it is rewritten in place;
  // together they show that the formatted file was not written.
  EXPECT_EQ(after.st_ino, before.st_ino);
  struct stat mode {};
  ::stat(changed.c_str(), &mode);
  // The mask drops the file type bits, which `st_mode` also holds.
  EXPECT_EQ(mode.st_mode & 0777, 0640u);
}

TEST_F(FormatFiles, SafeBatchWithOneRefusalWritesNothing) {
  fs::path good = tree_.file("a.jl", UNFORMATTED);
  tree_.file("b.jl", "f(x\n");
  CliRun result = run({"format", "--safe", "."});
  EXPECT_EQ(result.status, 1);
  // Only the start is compared, since details of the parse failure follow the bracket.
  EXPECT_TRUE(
      result.err.starts_with("error: failed to format ./b.jl: safe formatting verification failed: "
                             "input does not parse cleanly: ["))
      << result.err;
  EXPECT_EQ(read(good), UNFORMATTED);

  // With the refused file gone the same command rewrites `a.jl`, which shows that `b.jl` alone
  // held it back.
  fs::remove(tree_ / "b.jl");
  CliRun fixed = run({"format", "--safe", "."});
  EXPECT_EQ(fixed.status, 0) << fixed.err;
  EXPECT_EQ(read(good), FORMATTED);
}

TEST_F(FormatFiles, FailuresNameTheFile) {
  tree_.file("bad.jl", "x = \xff\n");
  tree_.file("notes/readme.txt", "");
  // `x = ` fills bytes 0 to 3, so the bad byte is number 4. All three modes must give this same
  // message, as the file fails on reading, before the modes differ.
  const std::string read_error = "error: failed to read bad.jl: invalid UTF-8 at byte 4\n";
  EXPECT_EQ(run({"format", "bad.jl"}).err, read_error);
  EXPECT_EQ(run({"format", "--safe", "bad.jl"}).err, read_error);
  EXPECT_EQ(run({"format", "--check", "bad.jl"}).err, read_error);
  // A folder without Julia files is nothing to do.
  CliRun empty = run({"format", "--check", "notes"});
  EXPECT_EQ(empty.status, 0);
  EXPECT_EQ(empty.out + empty.err, "");
}

// The old and the new text rebuilt from a whole-file diff.
std::pair<std::string, std::string> texts_of_diff(std::string_view diff) {
  // Lines marked `-` go to the old text, `+` to the new, and others to both: `-a`, `+b` gives `a`
  // and `b`, each with its line break.
  std::string old_text, new_text;
  size_t at = 0;
  while (at < diff.size()) {
    size_t end = diff.find('\n', at);
    end = end == std::string_view::npos ? diff.size() : end + 1;
    // Drops the marker and keeps the line break: for `-x = 1` and its break, `at` is 0 and `end`
    // is 7, so six characters from position 1 are taken.
    std::string_view line = diff.substr(at + 1, end - at - 1);
    if (diff[at] != '+') old_text += line;
    if (diff[at] != '-') new_text += line;
    at = end;
  }
  return {old_text, new_text};
}

TEST(FormatCorpusCopy, CheckInPlaceAndSafeAgree) {
  const auto& files = corpus_files();
  if (files.empty()) GTEST_SKIP() << "no corpus at " << corpus_location();
  quelm::testing::TempTree tree;
  // Numbered names keep corpus files with equal base names apart.
  for (size_t i = 0; i < files.size(); ++i) tree.file("c/" + std::to_string(i) + ".jl", files[i].text);
  auto run = [&](std::vector<std::string> args) {
    args.insert(args.begin(), "--no-config");
    return run_quelm(args, "", tree.root().string());
  };

  // The narrow width is there to make files change; the status of 1 asserts that at least one
  // does, or the loop below would have nothing to compare.
  CliRun check = run({"format", "--check", "--line-width", "40", "c"});
  ASSERT_EQ(check.status, 1) << check.err;
  size_t reported = 0;
  for (size_t at = check.out.find("would reformat "); at != std::string::npos; ++reported) {
    size_t name_end = check.out.find('\n', at);
    size_t next = check.out.find("would reformat ", name_end);
    // 15 is the length of `would reformat `; the name runs from there to the end of the line.
    std::string name = check.out.substr(at + 15, name_end - at - 15);
    // One file's diff lies between its name line and the next report, or the end of the output for
    // the last one.
    auto [old_text, new_text] = texts_of_diff(std::string_view(check.out).substr(
        name_end + 1, (next == std::string::npos ? check.out.size() : next) - name_end - 1));
    std::string original = read(tree.root() / name);
    // A last line without a line break gets one in the diff.
    if (!original.empty() && original.back() != '\n') original += '\n';
    EXPECT_EQ(old_text, original) << name;
    // Each comparison starts another process, so only the first three reported files are also
    // formatted through standard input, whose output must equal the diff's new text.
    if (reported < 3) {
      CliRun formatted = run_quelm({"--no-config", "format", "--line-width", "40", "-"}, read(tree.root() / name));
      EXPECT_EQ(new_text, formatted.out) << name;
    }
    at = next;
  }
  EXPECT_GT(reported, 0u);

  // From here on the default width applies: once the safe run has rewritten the copy, a check must
  // find nothing left to change, so formatting its own output is stable.
  ASSERT_EQ(run({"format", "--safe", "c"}).status, 0);
  CliRun after = run({"format", "--check", "c"});
  EXPECT_EQ(after.status, 0) << after.out.substr(0, 2000);
  struct stat before {};
  ::stat((tree.root() / "c/0.jl").c_str(), &before);
  ASSERT_EQ(run({"format", "c"}).status, 0);
  struct stat again {};
  ::stat((tree.root() / "c/0.jl").c_str(), &again);
  // The files are already formatted, so a plain run must leave even the inode alone.
  EXPECT_EQ(again.st_ino, before.st_ino);
}

}  // namespace
