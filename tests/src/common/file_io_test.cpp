/*
 * Checks reading and replacing files against a real file system, each test in a temporary folder
 * of its own. Reads give either the whole text or a short reason without the path. Replacement
 * compares the file with the text read earlier, and in one form also with a stamp taken at that
 * read, and reports Changed instead of overwriting someone else's edit. Many tests count the
 * folder's entries at the end, since a leftover temporary file would show up there.
 */
#include "common/file_io.hpp"

#include <fcntl.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

namespace fs = std::filesystem;
using namespace quelm;

namespace {

// Owns a fresh folder for one test and deletes it with its contents at the end of the scope, also
// when an ASSERT leaves the test early.
struct TempDir {
  fs::path path;
  TempDir() {
    // mkdtemp writes the final name over the X characters, so it needs a modifiable string and not
    // a constant.
    std::string pattern = (fs::temp_directory_path() / "quelm-test-XXXXXX").string();
    path = ::mkdtemp(pattern.data());
  }
  ~TempDir() { fs::remove_all(path); }
};

// Writes into an existing file in place, so its inode and links stay the same. The stream is a
// temporary, so the bytes are flushed and the file is closed before the function returns.
void write_raw(const fs::path& path, std::string_view bytes) { std::ofstream(path, std::ios::binary) << bytes; }

}  // namespace

TEST(ReadTextFile, ReadsWholeFile) {
  TempDir dir;
  write_raw(dir.path / "a.jl", "x = 1\n\xCE\xB1 = 2\n");
  auto text = read_text_file(dir.path / "a.jl");
  ASSERT_TRUE(text) << text.error();
  EXPECT_EQ(*text, "x = 1\n\xCE\xB1 = 2\n");
}

TEST(ReadTextFile, ReportsTheBareReason) {
  TempDir dir;
  // The first three bytes, "ok" and the line break, are valid, so the reported offset is 3,
  // counted from zero.
  write_raw(dir.path / "bad.jl", "ok\n\xFF\n");
  struct Case {
    fs::path path;
    std::string message;
  } cases[] = {
      {dir.path / "missing.jl", "No such file or directory"},
      {dir.path, "Is a directory"},
      {dir.path / "bad.jl", "invalid UTF-8 at byte 3"},
  };
  for (const Case& c : cases) {
    auto text = read_text_file(c.path);
    ASSERT_FALSE(text) << c.path;
    EXPECT_EQ(text.error(), c.message) << c.path;
  }
}

// Opening a FIFO for reading would wait for a writer: it must be refused at once.
TEST(ReadRegularTextFile, RefusesAllButRegularFiles) {
  TempDir dir;
  write_raw(dir.path / "a.jl", "x = 1\n");
  write_raw(dir.path / "bad.jl", "\xFF");
  ASSERT_EQ(::mkfifo((dir.path / "fifo.jl").c_str(), 0644), 0);
  // The file type is judged after following the link, so a link to a regular file is read like the
  // file itself.
  fs::create_symlink(dir.path / "a.jl", dir.path / "link.jl");
  struct Case {
    fs::path path;
    std::string text_or_message;
    bool read;
  } cases[] = {
      {dir.path / "a.jl", "x = 1\n", true},
      {dir.path / "link.jl", "x = 1\n", true},
      {dir.path / "fifo.jl", "not a regular file", false},
      {dir.path, "not a regular file", false},
      {dir.path / "missing.jl", "No such file or directory", false},
      {dir.path / "bad.jl", "invalid UTF-8 at byte 0", false},
  };
  for (const Case& c : cases) {
    auto text = read_regular_text_file(c.path);
    ASSERT_EQ(bool(text), c.read) << c.path;
    EXPECT_EQ(c.read ? *text : text.error(), c.text_or_message) << c.path;
  }
}

TEST(TextProblem, RefusesInvalidUtf8) {
  EXPECT_EQ(text_problem("plain"), "");
  EXPECT_EQ(text_problem("\xC0\x80"), "invalid UTF-8 at byte 0");          // overlong
  EXPECT_EQ(text_problem("ab\xED\xA0\x80"), "invalid UTF-8 at byte 2");    // surrogate
  EXPECT_EQ(text_problem("\xF4\x90\x80\x80"), "invalid UTF-8 at byte 0");  // above U+10FFFF
  // The offset is where the broken sequence starts, not where the text runs out: eight digits come
  // first, so it is 8 and not 10.
  EXPECT_EQ(text_problem("12345678\xE2\x82"), "invalid UTF-8 at byte 8");  // truncated
}

TEST(WriteFileAtomic, ReplacesContentAndKeepsPermissions) {
  TempDir dir;
  fs::path file = dir.path / "a.jl";
  write_raw(file, "old");
  ::chmod(file.c_str(), 0751);
  ASSERT_TRUE(write_file_atomic(file, "new text"));
  EXPECT_EQ(*read_text_file(file), "new text");
  struct stat info {};
  ::stat(file.c_str(), &info);
  // The mask drops the file type and keeps the permission and special bits. 0751 is not a mode a
  // new file gets by default, so a match means it was carried over.
  EXPECT_EQ(info.st_mode & 07777, 0751u);
  // No temporary file is left behind.
  EXPECT_EQ(std::distance(fs::directory_iterator(dir.path), fs::directory_iterator()), 1);
}

TEST(WriteFileAtomic, WritesThroughASymlink) {
  TempDir dir;
  fs::path target = dir.path / "real.jl";
  fs::path link = dir.path / "link.jl";
  write_raw(target, "old");
  fs::create_symlink(target, link);
  ASSERT_TRUE(write_file_atomic(link, "new"));
  // Renaming a new file onto the link's own path would leave a regular file here and the old text
  // in the target.
  EXPECT_TRUE(fs::is_symlink(link));
  EXPECT_EQ(*read_text_file(target), "new");
}

TEST(WriteFileAtomic, FailsInAMissingFolder) {
  TempDir dir;
  auto written = write_file_atomic(dir.path / "no" / "a.jl", "x");
  ASSERT_FALSE(written);
  EXPECT_EQ(written.error(), "No such file or directory");
}

// What happens to the file between its read and the replacement decides:
// only a file that still holds the bytes read is replaced.
TEST(ReplaceFileText, ReplacesOnlyAFileThatStillHoldsTheTextRead) {
  struct Case {
    const char* name;
    void (*meanwhile)(const fs::path& file);
    FileReplacement outcome;
    const char* after;  // the file's text, none when it is gone
  };
  const Case cases[] = {
      {"nothing", [](const fs::path&) {}, FileReplacement::Written, "new text"},
      {"an append", [](const fs::path& file) { std::ofstream(file, std::ios::app) << "# edit\n"; },
       FileReplacement::Changed, "x = 1\n# edit\n"},
      {"an edit of the same size", [](const fs::path& file) { write_raw(file, "x = 2\n"); }, FileReplacement::Changed,
       "x = 2\n"},
      {"removal", [](const fs::path& file) { fs::remove(file); }, FileReplacement::Changed, nullptr},
      {"a new file with the same bytes",
       [](const fs::path& file) {
         // Writing aside and renaming puts another inode under the name. This overload is given
         // only the text, so equal bytes are enough for it to go ahead.
         write_raw(file.string() + ".new", "x = 1\n");
         fs::rename(file.string() + ".new", file);
       },
       FileReplacement::Written, "new text"},
  };
  for (const Case& c : cases) {
    TempDir dir;
    fs::path file = dir.path / "a.jl";
    write_raw(file, "x = 1\n");
    c.meanwhile(file);
    Result<FileReplacement> replaced = replace_file_text(file, "x = 1\n", "new text");
    // Changed is an outcome and not an error, even when the file has been removed, so a value is
    // expected in every case.
    ASSERT_TRUE(replaced) << c.name << ": " << replaced.error();
    EXPECT_EQ(*replaced, c.outcome) << c.name;
    if (c.after)
      EXPECT_EQ(read_text_file(file).value_or("(unreadable)"), c.after) << c.name;
    else
      EXPECT_FALSE(fs::exists(file)) << c.name;
    // No temporary file is left behind.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.path), fs::directory_iterator()), c.after ? 1 : 0) << c.name;
  }
}

// A file written since its read is left alone, though it holds the same
// bytes again: a save may be under way. The same bytes in another file (a
// save by rename) are the text read.
TEST(ReplaceFileText, RefusesAFileWrittenSinceItsRead) {
  // Both kinds of file are tried because one with a second link is written in place instead of
  // being replaced, and that path has to respect the stamp too.
  for (bool linked : {false, true}) {
    TempDir dir;
    fs::path file = dir.path / "a.jl";
    write_raw(file, "x = 1\n");
    if (linked) fs::create_hard_link(file, dir.path / "b.jl");
    Result<StampedText> read = read_stamped_text_file(file);
    ASSERT_TRUE(read);
    EXPECT_TRUE(read->stamp.settled);
    // Moves the modification time five seconds past the stamped one and leaves the access time
    // alone. This looks like a later write although the bytes stay the same.
    struct timespec later[2] = {{0, UTIME_OMIT}, {read->stamp.modified_ns / 1'000'000'000 + 5, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, file.c_str(), later, 0), 0);
    EXPECT_EQ(replace_file_text(file, read->text, read->stamp, "new\n").value(), FileReplacement::Changed) << linked;
    EXPECT_EQ(*read_text_file(file), "x = 1\n");
    // The rest is about a save by rename, which would separate the two linked names.
    if (linked) continue;
    // A fresh read is needed, as the first stamp no longer matches the file's time.
    Result<StampedText> again = read_stamped_text_file(file);
    write_raw(dir.path / "new.jl", "x = 1\n");
    fs::rename(dir.path / "new.jl", file);
    EXPECT_EQ(replace_file_text(file, again->text, again->stamp, "new\n").value(), FileReplacement::Written);
    EXPECT_EQ(*read_text_file(file), "new\n");
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.path), fs::directory_iterator()), 1);
  }
}

// A file with two links is written into: both names keep showing one file.
// It is still compared first, and a longer old text is cut to the new one.
TEST(ReplaceFileText, WritesAHardLinkedFileInPlace) {
  TempDir dir;
  fs::path file = dir.path / "a.jl";
  fs::path other = dir.path / "b.jl";
  write_raw(file, "x = 1 # a long line\n");
  fs::create_hard_link(file, other);
  struct stat before {};
  ::stat(file.c_str(), &before);
  EXPECT_EQ(replace_file_text(file, "x = 2\n", "new\n").value(), FileReplacement::Changed);
  EXPECT_EQ(*read_text_file(other), "x = 1 # a long line\n");
  // The old text has 20 bytes and the new one 4, so without a cut the last 16 would remain behind
  // it.
  EXPECT_EQ(replace_file_text(file, "x = 1 # a long line\n", "new\n").value(), FileReplacement::Written);
  EXPECT_EQ(*read_text_file(other), "new\n");
  ASSERT_TRUE(write_file_atomic(other, "newer text\n"));
  EXPECT_EQ(*read_text_file(file), "newer text\n");
  struct stat after {};
  ::stat(file.c_str(), &after);
  // The same inode with two links shows that both writes, the second through the other name, went
  // into the file and did not rename a new one over it.
  EXPECT_EQ(after.st_ino, before.st_ino);
  EXPECT_EQ(after.st_nlink, 2u);
  EXPECT_EQ(std::distance(fs::directory_iterator(dir.path), fs::directory_iterator()), 2);
}

TEST(ReplaceFileText, ComparesTheTargetOfASymlink) {
  TempDir dir;
  fs::path target = dir.path / "real.jl";
  fs::path link = dir.path / "link.jl";
  write_raw(target, "old");
  fs::create_symlink(target, link);
  // The comparison has to see the target's text, "old"; the link must neither hide a difference
  // nor cause one.
  EXPECT_EQ(replace_file_text(link, "other", "new").value(), FileReplacement::Changed);
  EXPECT_EQ(replace_file_text(link, "old", "new").value(), FileReplacement::Written);
  EXPECT_TRUE(fs::is_symlink(link));
  EXPECT_EQ(*read_text_file(target), "new");
}
