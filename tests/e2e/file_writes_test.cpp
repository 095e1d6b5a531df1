// What `format` and `lint --fix` do to the files they write, as an editor
// saving meanwhile, root in CI, an ordinary user and Ctrl-C meet it: an edit
// saved during the run is kept and the file reported, the owner and group
// stay, a file its user may not write is not written, a file with several
// hard links keeps its inode, a signal during a write leaves no temporary
// file and no partial file, and a byte-order mark stays.

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "cli_runner.hpp"
#include "common/file_io.hpp"
#include "support/temp_tree.hpp"
#include "support/unprivileged.hpp"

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

std::string piecewise_line(size_t save, size_t line, bool formatted) {
  std::string name = "s" + std::to_string(save) + "x" + std::to_string(line);
  return name + (formatted ? " = f(x, y) + 1\n" : "=f(x,y)+1\n");
}

std::vector<Road> writing_roads(size_t count) {
  return {
      {"format", {"--no-config", "format"}, lines("=f(x,y)+g( z )\n", count), "formatted"},
      {"format --safe", {"--no-config", "format", "--safe"}, lines("=f(x,y)+g( z )\n", count), "formatted"},
      {"lint --fix",
       {"--no-config", "lint", "--fix", "--output", "concise"},
       lines(" = x == nothing\n", count),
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
    for (bool linked : {false, true}) {
      SCOPED_TRACE(linked ? "a file with two links" : "a file with one link");
      quelm::testing::TempTree tree;
      fs::path file = tree.file("big.jl", road.text);
      if (linked) fs::create_hard_link(file, tree / "other.jl");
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

struct stat stat_of(const fs::path& path) {
  struct stat info {};
  EXPECT_EQ(::stat(path.c_str(), &info), 0) << path;
  return info;
}

// The rename that replaces a file needs only the folder's permission: the
// file's own is asked first, of the system, as the user who runs quelm.
TEST(FileWrites, AFileItsUserMayNotWriteIsNotWritten) {
  // A copy of the program in a folder open to everyone: the build folder may
  // lie below one only root may enter (a clone in a private folder).
  quelm::testing::TempTree bin;
  ASSERT_EQ(::chmod(bin.root().c_str(), 0755), 0);
  fs::path program = bin / "quelm";
  fs::copy_file(QUELM_BINARY, program);
  fs::permissions(program, fs::perms(0755));
  for (const Road& road : writing_roads(3)) {
    for (bool linked : {false, true}) {
      SCOPED_TRACE(std::string(road.name) + (linked ? ", two links" : ", one link"));
      quelm::testing::TempTree tree;
      fs::path file = tree.file("ro.jl", road.text);
      if (linked) fs::create_hard_link(file, tree / "other.jl");
      ASSERT_EQ(::chmod(tree.root().c_str(), 0777), 0);
      ASSERT_EQ(::chmod(file.c_str(), 0444), 0);
      if (::geteuid() == 0) {
        constexpr unsigned NOBODY = quelm::testing::UNPRIVILEGED_ID;
        ASSERT_EQ(::chown(file.c_str(), NOBODY, NOBODY), 0);
      }
      ino_t inode = stat_of(file).st_ino;
      quelm::Result<std::string> outcome = quelm::testing::run_unprivileged([&] {
        std::vector<std::string> args = road.args;
        args.push_back("ro.jl");
        CliRun run = run_program(program.string(), args, "", tree.root().string());
        return std::to_string(run.status) + " " + run.err;
      });
      if (!outcome) GTEST_SKIP() << outcome.error();
      EXPECT_EQ(*outcome, "1 error: failed to write ro.jl: Permission denied\n");
      EXPECT_EQ(text_of(file), road.text);
      EXPECT_EQ(stat_of(file).st_ino, inode);
      EXPECT_EQ(stat_of(file).st_mode & 07777, 0444u);
      EXPECT_TRUE(temporary_files(tree.root()).empty());
    }
  }
}

// Hard links name one file: written in place, every name shows the new
// text, where a rename would leave the other names with the old file. The
// text comes out as for a file with one link, also when it gets shorter
// (the formatter drops the trailing blanks).
TEST(FileWrites, AFileWithSeveralHardLinksKeepsItsInode) {
  for (const Road& road : writing_roads(3)) {
    SCOPED_TRACE(road.name);
    quelm::testing::TempTree tree;
    std::string text = road.text + "# the end" + std::string(300, ' ') + "\n";
    fs::path single = tree.file("single.jl", text);
    fs::path file = tree.file("a.jl", text);
    fs::path other = tree / "sub" / "b.jl";
    fs::create_directories(other.parent_path());
    fs::create_hard_link(file, other);
    ASSERT_EQ(::chmod(file.c_str(), 0640), 0);
    struct stat before = stat_of(file);
    ASSERT_EQ(run_on(road, tree, "single.jl").status, 0);
    ASSERT_NE(text_of(single), text);
    CliRun run = run_on(road, tree, "a.jl");
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(text_of(file), text_of(single));
    EXPECT_EQ(text_of(other), text_of(single));
    struct stat now = stat_of(file);
    EXPECT_EQ(now.st_ino, before.st_ino);
    EXPECT_EQ(now.st_nlink, 2u);
    EXPECT_EQ(now.st_mode & 07777, 0640u);
    EXPECT_TRUE(temporary_files(tree.root()).empty());
  }
}

// What starts a write: a temporary file created in the folder, or, for a
// file written in place, a change of the file itself.
enum class WriteStart : uint8_t { Temporary, InPlace };

// Starts quelm with `args` in `folder` and sends it `signal_number` as soon
// as its write of `file` starts (if the run ends first, nothing is sent);
// gives its wait status. The watch is in place before the run starts, and
// the wait for its events blocks, so the signal follows the start at once
// even on a loaded machine.
int signal_at_the_write(const std::vector<std::string>& args, const fs::path& folder, const fs::path& file,
                        WriteStart start, int signal_number) {
  int watch = ::inotify_init1(IN_CLOEXEC | IN_NONBLOCK);
  if (start == WriteStart::Temporary)
    ::inotify_add_watch(watch, folder.c_str(), IN_CREATE);
  else
    ::inotify_add_watch(watch, file.c_str(), IN_MODIFY);
  pid_t pid = start_quelm_silent(args, folder.string());
  int status = 0;
  bool sent = false;
  while (!sent && ::waitpid(pid, &status, WNOHANG) == 0) {
    struct pollfd ready {
      watch, POLLIN, 0
    };
    if (::poll(&ready, 1, 10) <= 0) continue;
    alignas(inotify_event) char buffer[4096];
    ssize_t n = ::read(watch, buffer, sizeof buffer);
    for (ssize_t at = 0; at < n;) {
      const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
      if (start == WriteStart::InPlace ||
          (event->len && std::string_view(event->name).find(".quelm-") != std::string_view::npos))
        sent = true;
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
      {"lint --fix",
       {"--no-config", "lint", "--fix", "--output", "concise"},
       "a = x == nothing\n" + comments,
       "a = x === nothing\n" + comments},
  };
}

// Each signal that ends a process by default, from a terminal or a kill.
constexpr int ENDING_SIGNALS[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};

// Calls `check(road, args, tree, file, signal)` for each slow write and
// ending signal, with big.jl holding the road's text in a fresh folder.
template <class Check>
void for_each_signalled_write(Check check) {
  for (const SlowWrite& road : slow_writes()) {
    ASSERT_GT(road.written.size(), 20'000'000u) << road.name;
    std::vector<std::string> args = road.args;
    args.push_back("big.jl");
    for (int signal_number : ENDING_SIGNALS) {
      SCOPED_TRACE(std::string(road.name) + ", signal " + std::to_string(signal_number));
      quelm::testing::TempTree tree;
      fs::path file = tree.file("big.jl", road.text);
      check(road, args, tree, file, signal_number);
    }
  }
}

// A signal that comes too late finds the file written whole; the run is then
// tried again.
TEST(FileWrites, ASignalDuringTheWriteLeavesNoTemporaryFileAndTheOriginalWhole) {
  for_each_signalled_write([](const SlowWrite& road, const std::vector<std::string>& args,
                              const quelm::testing::TempTree& tree, const fs::path& file, int signal_number) {
    bool interrupted = false;
    for (int attempt = 0; attempt < 5 && !interrupted; ++attempt) {
      int status = signal_at_the_write(args, tree.root(), file, WriteStart::Temporary, signal_number);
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
  });
}

// A file with two links is written in place: a signal that comes once the
// file has begun to change waits for the write to end, then ends the run.
// A run that ended before the signal came is tried again.
TEST(FileWrites, ASignalDuringAWriteInPlaceLeavesTheNewTextWhole) {
  for_each_signalled_write([](const SlowWrite& road, const std::vector<std::string>& args,
                              const quelm::testing::TempTree& tree, const fs::path& file, int signal_number) {
    fs::create_hard_link(file, tree / "other.jl");
    bool signalled = false;
    for (int attempt = 0; attempt < 5 && !signalled; ++attempt) {
      int status = signal_at_the_write(args, tree.root(), file, WriteStart::InPlace, signal_number);
      signalled = WIFSIGNALED(status);
      EXPECT_TRUE(!signalled || WTERMSIG(status) == signal_number) << status;
      std::string after = text_of(file);
      ASSERT_EQ(after.size(), road.written.size()) << "a partial file";
      ASSERT_EQ(after, road.written);
      EXPECT_TRUE(temporary_files(tree.root()).empty());
      tree.file("big.jl", road.text);
    }
    EXPECT_TRUE(signalled) << "every run ended before the signal came";
  });
}

// One save of the piecewise writer: `lines` lines that name the save, and
// what the formatter makes of them.
std::string piecewise_save(size_t save, bool formatted) {
  std::string text;
  for (size_t i = 0; i < 1500; ++i) text += piecewise_line(save, i, formatted);
  return text;
}

// The rounds of the piecewise-writer test: QUELM_SAVE_ROUNDS where given (a
// longer trial), else a few dozen.
size_t save_rounds() {
  const char* given = std::getenv("QUELM_SAVE_ROUNDS");
  return given && std::atoi(given) > 0 ? static_cast<size_t>(std::atoi(given)) : 40;
}

// A helper process saves big.jl as some editors save large files, truncated
// and then written in 4 KB pieces 1 ms apart, while `format` runs on it again
// and again. Once a run that started after a save has ended, the file holds
// that save, formatted: no save is cut short or replaced by the one before,
// whatever the phase at which the runs meet it.
TEST(FileWrites, ASaveWrittenInPiecesIsNeverCut) {
  quelm::testing::TempTree tree;
  fs::path file = tree.file("big.jl", piecewise_save(0, true));
  size_t rounds = save_rounds();
  std::vector<std::string> saves;
  for (size_t save = 1; save <= rounds; ++save) saves.push_back(piecewise_save(save, false));
  int ask[2], done[2];
  ASSERT_EQ(::pipe(ask), 0);
  ASSERT_EQ(::pipe(done), 0);
  pid_t writer = ::fork();
  ASSERT_GE(writer, 0);
  if (writer == 0) {
    // Only system calls here: one save per byte asked.
    ::close(ask[1]);
    ::close(done[0]);
    char byte = 0;
    for (const std::string& save : saves) {
      if (::read(ask[0], &byte, 1) != 1) ::_exit(1);
      int fd = ::open(file.c_str(), O_WRONLY | O_TRUNC);
      for (size_t at = 0; fd >= 0 && at < save.size(); at += 4096) {
        if (::write(fd, save.data() + at, std::min<size_t>(4096, save.size() - at)) < 0) ::_exit(1);
        struct timespec pause {
          0, 1'000'000
        };
        ::nanosleep(&pause, nullptr);
      }
      if (fd < 0 || ::close(fd) != 0 || ::write(done[1], &byte, 1) != 1) ::_exit(1);
    }
    ::_exit(0);
  }
  ::close(ask[0]);
  ::close(done[1]);

  std::atomic<uint64_t> started{0}, finished{0};  // run numbers, 1 first
  std::atomic<bool> stop{false};
  std::vector<std::string> unexpected;  // messages other than the report of a change
  std::thread runs([&] {
    while (!stop.load()) {
      uint64_t number = started.fetch_add(1) + 1;
      CliRun run = run_quelm({"--no-config", "format", "big.jl"}, "", tree.root().string());
      if (!run.err.empty() && run.err != "error: big.jl changed while it was being formatted; not written\n")
        unexpected.push_back(run.err);
      finished.store(number);
    }
  });
  size_t damaged = 0;
  std::string first_damage;
  for (size_t save = 1; save <= rounds; ++save) {
    char byte = 's';
    ASSERT_EQ(::write(ask[1], &byte, 1), 1);
    ASSERT_EQ(::read(done[0], &byte, 1), 1);
    uint64_t before = started.load();
    while (finished.load() <= before) std::this_thread::sleep_for(std::chrono::microseconds(200));
    std::string now = text_of(file);
    if (now == piecewise_save(save, true)) continue;
    if (damaged++ == 0)
      first_damage =
          "save " + std::to_string(save) + " became " + std::to_string(now.size()) + " bytes: " + now.substr(0, 40);
    ASSERT_TRUE(quelm::write_file_atomic(file, piecewise_save(save, true)));
  }
  stop.store(true);
  runs.join();
  ::close(ask[1]);
  ::close(done[0]);
  int status = 0;
  ::waitpid(writer, &status, 0);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(damaged, 0u) << "of " << rounds << " saves; first: " << first_damage;
  EXPECT_TRUE(unexpected.empty()) << unexpected.front();
  EXPECT_TRUE(temporary_files(tree.root()).empty());
}

// Temporary names stay within the 255 bytes a name may have, however long
// the file's own name is.
TEST(FileWrites, AFileWithTheLongestNamesIsWritten) {
  for (const Road& road : writing_roads(3)) {
    for (size_t length : {size_t{242}, size_t{250}, size_t{255}}) {
      SCOPED_TRACE(std::string(road.name) + ", a name of " + std::to_string(length) + " bytes");
      quelm::testing::TempTree tree;
      std::string name = std::string(length - 3, 'n') + ".jl";
      fs::path file = tree.file(name, road.text);
      CliRun run = run_on(road, tree, name);
      EXPECT_EQ(run.status, 0) << run.err;
      EXPECT_NE(text_of(file), road.text);
      EXPECT_TRUE(temporary_files(tree.root()).empty());
    }
  }
}

// One file under two names in one run is written once: no run finds it
// changed by its own other job. The race this guards against is lost only
// now and then, so each road runs a few times.
TEST(FileWrites, AFileNamedTwiceIsWrittenOnce) {
  for (const Road& road : writing_roads(3)) {
    SCOPED_TRACE(road.name);
    for (int attempt = 0; attempt < 12; ++attempt) {
      quelm::testing::TempTree tree;
      fs::path file = tree.file("h1.jl", road.text);
      fs::create_hard_link(file, tree / "h2.jl");
      std::vector<std::string> args = road.args;
      args.insert(args.end(), {"h1.jl", "h2.jl"});
      CliRun run = run_quelm(args, "", tree.root().string());
      ASSERT_EQ(run.status, 0) << run.err;
      ASSERT_EQ(run.err.find("changed while"), std::string::npos) << run.err;
      ASSERT_NE(text_of(file), road.text);
      ASSERT_EQ(text_of(tree / "h2.jl"), text_of(file));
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
