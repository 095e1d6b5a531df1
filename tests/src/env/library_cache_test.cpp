/*
 * Exercises the cache of package summaries on disk: where its root lies, how a package and a key
 * become a file path, and what a reader gets when the file is absent, damaged or being replaced.
 * The tests that touch files work in a temporary tree, mostly in the folder versioned_cache_dir
 * gives, and reads must use the same folder, package and key as the write. To test damage they
 * bypass the writer and put bytes straight at the path from cache_file_path. Writes are judged by
 * their effect, by reading back and by listing the files left behind.
 */
#include "env/library_cache.hpp"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "common/file_io.hpp"
#include "env/cache_encoding.hpp"
#include "support/temp_tree.hpp"

namespace quelm::env {
namespace {

namespace fs = std::filesystem;
using semantic::PackageSummary;
using testing::ScopedEnvironment;
using testing::TempTree;

// Fills the root and the file list too, so that comparing a summary with what was read back covers
// more than its name.
PackageSummary summary_named(std::string name) {
  PackageSummary summary;
  summary.package = name;
  summary.root.name = name;
  summary.root.names.push_back({"f", false, {"src/Foo.jl", 1, 2}});
  summary.files = {"src/Foo.jl"};
  return summary;
}

void write_bytes(const fs::path& path, std::string_view bytes) {
  fs::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << bytes;
}

// Every file below `dir`, relative to it.
std::vector<std::string> files_below(const fs::path& dir) {
  std::vector<std::string> files;
  // Listed order is unspecified, hence the sort. Everything except folders is included, so
  // leftover temporary files show up too.
  for (const auto& entry : fs::recursive_directory_iterator(dir))
    if (!entry.is_directory()) files.push_back(entry.path().lexically_relative(dir).string());
  std::ranges::sort(files);
  return files;
}

TEST(LibraryCache, RootFromTheEnvironment) {
  struct Case {
    std::optional<std::string> quelm_cache_home;
    std::optional<std::string> xdg_cache_home;
    std::optional<std::string> home;
    std::optional<std::string> expected;
  };
  // An empty variable counts as unset and passes the choice on. The first variable is quelm's own
  // and gets only "index" added, while the two general ones also get a "quelm" folder.
  const Case cases[] = {
      {"/c", "/x", "/h", "/c/index"},
      {"", "/x", "/h", "/x/quelm/index"},
      {std::nullopt, "", "/h", "/h/.cache/quelm/index"},
      {std::nullopt, std::nullopt, "/h", "/h/.cache/quelm/index"},
  };
  for (const Case& c : cases) {
    // All three variables are set or cleared for each row, so values from the machine running the
    // test cannot leak in.
    ScopedEnvironment quelm("QUELM_CACHE_HOME", c.quelm_cache_home);
    ScopedEnvironment xdg("XDG_CACHE_HOME", c.xdg_cache_home);
    ScopedEnvironment home("HOME", c.home);
    std::optional<fs::path> root = library_cache_dir();
    EXPECT_EQ(root ? std::optional(root->string()) : std::nullopt, c.expected) << c.expected.value_or("none");
  }
}

TEST(LibraryCache, FileNames) {
  fs::path versioned = versioned_cache_dir("/c/index");
  EXPECT_EQ(versioned.parent_path(), "/c/index");
  // The folder is named after the part of the stamp behind the "@". Without an "@", find gives
  // npos, adding one wraps to 0, and the whole stamp is used.
  EXPECT_EQ(versioned.filename().string(), "v6-" + std::string(cache_stamp().substr(cache_stamp().find('@') + 1)));
  std::optional<fs::path> path = cache_file_path(versioned, "Foo", "abc");
  ASSERT_TRUE(path);
  EXPECT_EQ(path->parent_path(), versioned / "Foo");
  EXPECT_TRUE(path->filename().string().starts_with("abc."));
  using namespace std::string_view_literals;
  // The sv suffix keeps the length of "a\0b" at three; as a plain C string it would end at the
  // null and become the valid name "a". Each bad name is tried both as package and as key.
  for (std::string_view bad : {""sv, "."sv, ".."sv, "a/b"sv, "/abs"sv, "a:b"sv, "a\0b"sv}) {
    EXPECT_FALSE(cache_file_path(versioned, bad, "abc")) << bad;
    EXPECT_FALSE(cache_file_path(versioned, "Foo", bad)) << bad;
  }
}

TEST(LibraryCache, WritesAndReadsBack) {
  TempTree tree;
  fs::path dir = versioned_cache_dir(tree.root());
  // The folder does not exist yet; that is a miss and not an error.
  EXPECT_FALSE(read_cache_file(dir, "Foo", "abc"));
  PackageSummary summary = summary_named("Foo");
  write_cache_file(dir, "Foo", "abc", summary);
  EXPECT_EQ(read_cache_file(dir, "Foo", "abc"), summary);
  // The path alone selects the file: another key or package misses.
  EXPECT_FALSE(read_cache_file(dir, "Foo", "abd"));
  EXPECT_FALSE(read_cache_file(dir, "Bar", "abc"));
  // Exactly one file may be left, so a temporary file that was not cleaned up would fail here.
  EXPECT_EQ(files_below(tree.root()),
            (std::vector<std::string>{
                fs::path(*cache_file_path(dir, "Foo", "abc")).lexically_relative(tree.root()).string()}));
}

TEST(LibraryCache, DamagedOrForeignFilesMiss) {
  TempTree tree;
  fs::path dir = versioned_cache_dir(tree.root());
  PackageSummary summary = summary_named("Foo");
  fs::path path = *cache_file_path(dir, "Foo", "abc");
  std::string bytes = *encode_cache_file(summary);

  // The reader needs a complete record but ignores what follows it, whereas losing a single byte,
  // as below, is a miss.
  write_bytes(path, bytes + "extra");
  EXPECT_EQ(read_cache_file(dir, "Foo", "abc"), summary) << "bytes after the record";
  write_bytes(path, bytes.substr(0, bytes.size() - 1));
  EXPECT_FALSE(read_cache_file(dir, "Foo", "abc")) << "cut short by one byte";
  write_bytes(path, "");
  EXPECT_FALSE(read_cache_file(dir, "Foo", "abc")) << "empty";

  std::string other_format = bytes;
  // The format number is the first byte.
  other_format[0] = 7;
  write_bytes(path, other_format);
  EXPECT_FALSE(read_cache_file(dir, "Foo", "abc")) << "other format number";

  // A file of another version, copied into this version's folder.
  std::string other_stamp = bytes;
  // The stamp begins at offset 2. It is replaced by text of equal length, so the rest of the
  // record keeps its place and only the stamp can cause the miss.
  other_stamp.replace(2, cache_stamp().size(), std::string(cache_stamp().size(), 'x'));
  write_bytes(path, other_stamp);
  EXPECT_FALSE(read_cache_file(dir, "Foo", "abc")) << "other stamp";

  fs::remove(path);
  fs::create_directories(path);
  EXPECT_FALSE(read_cache_file(dir, "Foo", "abc")) << "a folder";
  fs::remove(path);
  // A blocking open would wait here for a writer, so the test also shows that the file type is
  // checked in time.
  ASSERT_EQ(::mkfifo(path.c_str(), 0644), 0);
  EXPECT_FALSE(read_cache_file(dir, "Foo", "abc")) << "a FIFO is not opened for reading";
}

TEST(LibraryCache, FailedWritesLeaveNothing) {
  TempTree tree;
  // A summary that cannot be encoded.
  PackageSummary not_utf8 = summary_named("Foo");
  // A file name may hold this byte on Linux, but the encoder refuses it because it is not UTF-8.
  not_utf8.files.push_back(fs::path("src/\xff.jl"));
  write_cache_file(tree / "a", "Foo", "abc", not_utf8);
  // A folder that cannot be made: a file stands where it would go.
  tree.file("b/Foo", "x");
  write_cache_file(tree / "b", "Foo", "abc", summary_named("Foo"));
  // Names that are not plain file names.
  write_cache_file(tree / "c", "..", "abc", summary_named("Foo"));
  // The slash in the key would lead into a further folder.
  write_cache_file(tree / "c", "Foo", "a/b", summary_named("Foo"));
  // Only the file placed by the test itself may remain.
  EXPECT_EQ(files_below(tree.root()), (std::vector<std::string>{"b/Foo"}));
}

TEST(LibraryCache, ReplacesAnEarlierFileOfTheSameKey) {
  TempTree tree;
  fs::path dir = versioned_cache_dir(tree.root());
  // A file already at the path, even a damaged one, must not keep the writer from storing its own.
  write_bytes(*cache_file_path(dir, "Foo", "abc"), "damaged");
  write_cache_file(dir, "Foo", "abc", summary_named("Foo"));
  EXPECT_EQ(read_cache_file(dir, "Foo", "abc"), summary_named("Foo"));
  EXPECT_EQ(files_below(dir).size(), 1u);
}

// Temporary files are created new, never opened when there: a file at every
// name this process can take soon is left alone and the write given up.
TEST(LibraryCache, TemporaryNameClashesAreNeverOpened) {
  TempTree tree;
  fs::path dir = versioned_cache_dir(tree.root());
  // The tree's helper takes paths relative to its root, so the absolute folder is converted back.
  fs::path folder = tree.folder(fs::path(dir / "Foo").lexically_relative(tree.root()).string());
  // Fewer writes than this ran in this process before.
  constexpr int CLASHES = 4096;
  // Occupies the names .KEY.PID.COUNTER.tmp for the key abc and this process, with empty files.
  for (int counter = 0; counter < CLASHES; ++counter)
    write_bytes(folder / fmt::format(".abc.{}.{}.tmp", ::getpid(), counter), "");
  write_cache_file(dir, "Foo", "abc", summary_named("Foo"));
  EXPECT_FALSE(read_cache_file(dir, "Foo", "abc"));
  std::vector<std::string> files = files_below(folder);
  // The same number of files, all still empty, shows that the writer neither removed, filled nor
  // added one.
  EXPECT_EQ(files.size(), static_cast<size_t>(CLASHES));
  for (const std::string& file : files) EXPECT_EQ(fs::file_size(folder / file), 0u) << file;

  // With the folder gone the same write succeeds, so the clashes were what stopped it. The writer
  // also has to make the folder again.
  fs::remove_all(folder);
  write_cache_file(dir, "Foo", "abc", summary_named("Foo"));
  EXPECT_EQ(read_cache_file(dir, "Foo", "abc"), summary_named("Foo"));
}

// Writers of one key race while readers read: a reader sees no file or a
// complete one, and one file is left, with no temporary file.
TEST(LibraryCache, ConcurrentWritersOfOneKey) {
  TempTree tree;
  fs::path dir = versioned_cache_dir(tree.root());
  PackageSummary summary = summary_named("Foo");
  // The extra names make the record longer, so a write takes longer and reads are likelier to fall
  // into it.
  for (int i = 0; i < 200; ++i) summary.root.names.push_back({fmt::format("name{}", i), false, {"src/Foo.jl", 1, 2}});
  std::atomic<int> partial_reads{0};
  std::vector<std::thread> threads;
  // Four writers and four readers, which makes 100 writes and 400 reads of the same path.
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([&] {
      for (int i = 0; i < 25; ++i) write_cache_file(dir, "Foo", "abc", summary);
    });
    threads.emplace_back([&] {
      for (int i = 0; i < 100; ++i) {
        std::optional<PackageSummary> read = read_cache_file(dir, "Foo", "abc");
        // A miss is not counted, since a reader may run before the first write is done.
        if (read && *read != summary) ++partial_reads;
      }
    });
  }
  // The threads use locals of this test by reference, so they must end before the checks and
  // before those locals go away.
  for (std::thread& thread : threads) thread.join();
  EXPECT_EQ(partial_reads.load(), 0);
  EXPECT_EQ(files_below(dir), (std::vector<std::string>{"Foo/abc.summary"}));
}

}  // namespace
}  // namespace quelm::env
