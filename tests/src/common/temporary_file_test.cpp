#include "common/temporary_file.hpp"

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/temp_tree.hpp"

namespace fs = std::filesystem;

namespace {

using quelm::testing::TempTree;

// Each ends a process by default; SIGQUIT would dump a core, which the
// children do not.
constexpr int HANDLED_SIGNALS[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};

void without_core() {
  struct rlimit none {
    0, 0
  };
  ::setrlimit(RLIMIT_CORE, &none);
}

struct Outcome {
  int status = 0;                 // the child's wait status
  std::vector<std::string> left;  // the names left in the folder
};

// In a child process: creates a temporary file in `folder` (and with `done`
// ends its use), then sends itself `signal_number`, optionally ignored from
// the start; exits 0 if it survives.
Outcome signalled_child(const fs::path& folder, int signal_number, bool ignored, bool done) {
  pid_t pid = ::fork();
  if (pid == 0) {
    without_core();
    if (ignored) ::signal(signal_number, SIG_IGN);
    std::string pattern = (folder / ".a.jl.quelm-XXXXXX").string();
    {
      quelm::TemporaryFile file(pattern);
      if (file.descriptor() < 0) std::_Exit(3);
      if (!done) ::raise(signal_number);
    }
    ::raise(signal_number);
    std::_Exit(0);
  }
  Outcome outcome;
  ::waitpid(pid, &outcome.status, 0);
  for (const fs::directory_entry& entry : fs::directory_iterator(folder))
    outcome.left.push_back(entry.path().filename().string());
  return outcome;
}

TEST(TemporaryFile, TheSignalRemovesTheFileAndEndsTheProcessByItsDefaultAction) {
  for (int signal_number : HANDLED_SIGNALS) {
    TempTree dir;
    Outcome outcome = signalled_child(dir.root(), signal_number, false, false);
    ASSERT_TRUE(WIFSIGNALED(outcome.status)) << signal_number;
    EXPECT_EQ(WTERMSIG(outcome.status), signal_number);
    EXPECT_TRUE(outcome.left.empty()) << outcome.left[0];
  }
}

// A file whose use has ended (renamed over its target by then) is left alone.
TEST(TemporaryFile, AFileNoLongerInUseIsKept) {
  TempTree dir;
  Outcome outcome = signalled_child(dir.root(), SIGTERM, false, true);
  ASSERT_TRUE(WIFSIGNALED(outcome.status));
  EXPECT_EQ(outcome.left.size(), 1u);
}

// A signal raised during an uninterrupted write waits for its end, then
// ends the process as before: the write's last step is done.
TEST(UninterruptedWrite, ASignalWaitsForTheEndOfTheWrite) {
  for (int signal_number : HANDLED_SIGNALS) {
    TempTree dir;
    fs::path done = dir.root() / "done";
    pid_t pid = ::fork();
    if (pid == 0) {
      without_core();
      {
        quelm::UninterruptedWrite write;
        ::raise(signal_number);
        ::close(::open(done.c_str(), O_WRONLY | O_CREAT, 0644));
      }
      std::_Exit(0);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status)) << signal_number;
    EXPECT_EQ(WTERMSIG(status), signal_number);
    EXPECT_TRUE(fs::exists(done)) << signal_number;
  }
}

// A run started with SIGINT ignored must not become one that SIGINT ends.
TEST(TemporaryFile, AnIgnoredSignalStaysIgnored) {
  TempTree dir;
  Outcome outcome = signalled_child(dir.root(), SIGINT, true, false);
  ASSERT_TRUE(WIFEXITED(outcome.status));
  EXPECT_EQ(WEXITSTATUS(outcome.status), 0);
  EXPECT_EQ(outcome.left.size(), 1u);
}

}  // namespace
