// What `format` and `lint --fix` do to the files they write, as an editor
// saving meanwhile, root in CI and Ctrl-C meet it: an edit saved during the
// run is kept and the file reported, the owner and group stay, a signal
// during a write leaves no temporary file and the original whole, and a
// byte-order mark stays.

#include <poll.h>
#include <signal.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "cli_runner.hpp"
#include "common/file_io.hpp"
#include "support/temp_tree.hpp"

namespace fs = std::filesystem;

namespace {

std::string text_of(const fs::path& path) { return quelm::read_text_file(path).value_or("<unreadable>"); }

// The names in `folder` that are temporary files of a write.
std::vector<std::string> temporary_files(const fs::path& folder) {
  std::vector<std::string> found;
  for (const fs::directory_entry& entry : fs::directory_iterator(folder))
    if (entry.path().filename().string().find(".quelm-") != std::string::npos)
      found.push_back(entry.path().filename().string());
  return found;
}

// `count` lines that each road changes: the formatter spaces them, the fix
// mode makes each comparison with `nothing` an identity test.
std::string lines(std::string_view line, size_t count) {
  std::string text;
  for (size_t i = 0; i < count; ++i) text.append("a").append(std::to_string(i)).append(line);
  return text;
}

struct Road {
  const char* name;
  std::vector<std::string> args;  // the file's name follows
  std::string text;               // a text the road changes
  const char* doing;              // the message's verb
};

std::vector<Road> writing_roads(size_t count) {
  return {
      {"format", {"--no-config", "format"}, lines("=f(x,y)+g( z )\n", count), "formatted"},
      {"format --safe", {"--no-config", "format", "--safe"}, lines("=f(x,y)+g( z )\n", count), "formatted"},
      {"lint --fix", {"--no-config", "lint", "--fix", "--output", "concise"}, lines(" = x == nothing\n", count),
       "fixed"},
  };
}

CliRun run_on(const Road& road, const quelm::testing::TempTree& tree, const std::string& file) {
  std::vector<std::string> args = road.args;
  args.push_back(file);
  return run_quelm(args, "", tree.root().string());
}

// Lines are appended every millisecond for as long as the run goes on, so
// some land between the read and the write; none may be lost.
TEST(FileWrites, AnEditSavedDuringTheRunIsKeptAndTheFileReported) {
  for (const Road& road : writing_roads(20'000)) {
    quelm::testing::TempTree tree;
    fs::path file = tree.file("big.jl", road.text);
    std::atomic<bool> done{false};
    std::string appended;
    std::thread editor([&] {
      for (int i = 0; !done.load(); ++i) {
        std::string edit = "# edit " + std::to_string(i) + "\n";
        std::ofstream(file, std::ios::app | std::ios::binary) << edit;
        appended += edit;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
      }
    });
    CliRun run = run_on(road, tree, "big.jl");
    done.store(true);
    editor.join();
    EXPECT_EQ(run.status, 1) << road.name;
    EXPECT_EQ(run.err, std::string("error: big.jl changed while it was being ") + road.doing + "; not written\n")
        << road.name;
    EXPECT_EQ(text_of(file), road.text + appended) << road.name;
    EXPECT_TRUE(temporary_files(tree.root()).empty()) << road.name;
  }
}

TEST(FileWrites, AFileOfAnotherUserKeepsItsOwnerAndGroupWhenRootWritesIt) {
  if (::geteuid() != 0) GTEST_SKIP() << "only root may give a file to another user";
  constexpr uid_t OTHER = 65534;
  for (const Road& road : writing_roads(3)) {
    quelm::testing::TempTree tree;
    fs::path file = tree.file("a.jl", road.text);
    ASSERT_EQ(::chown(file.c_str(), OTHER, OTHER), 0);
    ASSERT_EQ(::chmod(file.c_str(), 0640), 0);
    CliRun run = run_on(road, tree, "a.jl");
    EXPECT_EQ(run.status, 0) << road.name << ": " << run.err;
    EXPECT_NE(text_of(file), road.text) << road.name;
    struct stat after {};
    ASSERT_EQ(::stat(file.c_str(), &after), 0);
    EXPECT_EQ(after.st_uid, OTHER) << road.name;
    EXPECT_EQ(after.st_gid, OTHER) << road.name;
    EXPECT_EQ(after.st_mode & 07777, 0640u) << road.name;
  }
}

// Starts quelm with `args` in `folder` and sends it `signal_number` as soon
// as its temporary file appears there (if the run ends first, nothing is
// sent); gives its wait status. The watch is in place before the run starts,
// and the wait for its events blocks, so the signal follows the creation at
// once even on a loaded machine.
int signal_at_the_write(const std::vector<std::string>& args, const fs::path& folder, int signal_number) {
  int watch = ::inotify_init1(IN_CLOEXEC | IN_NONBLOCK);
  ::inotify_add_watch(watch, folder.c_str(), IN_CREATE);
  pid_t pid = start_quelm_silent(args, folder.string());
  int status = 0;
  bool sent = false;
  while (!sent && ::waitpid(pid, &status, WNOHANG) == 0) {
    struct pollfd ready {watch, POLLIN, 0};
    if (::poll(&ready, 1, 10) <= 0) continue;
    alignas(inotify_event) char buffer[4096];
    ssize_t n = ::read(watch, buffer, sizeof buffer);
    for (ssize_t at = 0; at < n;) {
      const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
      if (event->len && std::string_view(event->name).find(".quelm-") != std::string_view::npos) sent = true;
      at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
    }
    if (sent) {
      ::kill(pid, signal_number);
      ::waitpid(pid, &status, 0);
    }
  }
  ::close(watch);
  return status;
}

// A run whose write lasts long enough to be interrupted: `text` in big.jl
// becomes `written`.
struct SlowWrite {
  const char* name;
  std::vector<std::string> args;  // big.jl follows
  std::string text;
  std::string written;
};

std::vector<SlowWrite> slow_writes() {
  // The formatter's output is far larger than its input (ten levels deep at
  // a wide indent), so formatting stays short.
  std::string nested;
  for (int i = 0; i < 10; ++i) nested += "begin\n";
  for (int i = 0; i < 200; ++i) nested += "x\n";
  for (int i = 0; i < 10; ++i) nested += "end\n";
  const std::vector<std::string> format = {"--no-config", "format", "--indent-width", "20000"};
  std::vector<std::string> piped = format;
  piped.push_back("-");
  std::string formatted = run_quelm(piped, nested).out;
  // One fix in a file of long comments, which the linter passes over fast.
  std::string comments;
  for (int i = 0; i < 2000; ++i) comments.append("#").append(9999, 'x').append("\n");
  return {
      {"format", format, nested, std::move(formatted)},
      {"lint --fix", {"--no-config", "lint", "--fix", "--output", "concise"}, "a = x == nothing\n" + comments,
       "a = x === nothing\n" + comments},
  };
}

// A signal that comes too late finds the file written whole; the run is then
// tried again.
TEST(FileWrites, ASignalDuringTheWriteLeavesNoTemporaryFileAndTheOriginalWhole) {
  for (const SlowWrite& road : slow_writes()) {
    ASSERT_GT(road.written.size(), 20'000'000u) << road.name;
    std::vector<std::string> in_place = road.args;
    in_place.push_back("big.jl");
    for (int signal_number : {SIGINT, SIGTERM}) {
      SCOPED_TRACE(std::string(road.name) + ", signal " + std::to_string(signal_number));
      quelm::testing::TempTree tree;
      fs::path file = tree.file("big.jl", road.text);
      bool interrupted = false;
      for (int attempt = 0; attempt < 5 && !interrupted; ++attempt) {
        int status = signal_at_the_write(in_place, tree.root(), signal_number);
        EXPECT_TRUE(temporary_files(tree.root()).empty());
        std::string after = text_of(file);
        if (after == road.text) {
          interrupted = true;
          EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal_number) << status;
        } else {
          ASSERT_EQ(after.size(), road.written.size()) << "a partial file";
          ASSERT_EQ(after, road.written);
          tree.file("big.jl", road.text);
        }
      }
      EXPECT_TRUE(interrupted) << "no run was interrupted while it wrote";
    }
  }
}

TEST(FileWrites, AByteOrderMarkIsKept) {
  const std::string mark = "\xEF\xBB\xBF";
  quelm::testing::TempTree tree;
  fs::path formatted = tree.file("formatted.jl", mark + "x = 1\n");
  fs::path spaced = tree.file("spaced.jl", mark + "x=1;  y=2\n");
  auto run = [&](std::vector<std::string> args, const std::string& input = "") {
    args.insert(args.begin(), "--no-config");
    return run_quelm(args, input, tree.root().string());
  };
  CliRun check = run({"format", "--check", "formatted.jl"});
  EXPECT_EQ(check.status, 0) << check.out;
  EXPECT_EQ(check.out, "");

  EXPECT_EQ(run({"format", "spaced.jl"}).status, 0);
  EXPECT_EQ(text_of(spaced), mark + "x = 1\ny = 2\n");
  EXPECT_EQ(run({"format", "--check", "spaced.jl"}).status, 0);
  EXPECT_EQ(run({"format", "--safe", "-"}, mark + "  f( x )\n").out, mark + "f(x)\n");
  EXPECT_EQ(text_of(formatted), mark + "x = 1\n");

  fs::path fixed = tree.file("fixed.jl", mark + "a = x == nothing\n");
  EXPECT_EQ(run({"lint", "--fix", "--output", "concise", "fixed.jl"}).status, 0);
  EXPECT_EQ(text_of(fixed), mark + "a = x === nothing\n");
}

}  // namespace
