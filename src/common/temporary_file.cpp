#include "common/temporary_file.hpp"

#include <fcntl.h>
#include <signal.h>
#include <stdlib.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <mutex>
#include <thread>

namespace quelm {
namespace {

// More than the pool has threads; a file that finds every slot taken waits
// for one.
constexpr unsigned SLOT_COUNT = 256;

// The handler reads these, so they are lock-free atomics, all accessed
// sequentially consistently: a creation or an in-place write either
// finishes, registration included, before the handler's sweep, or sees
// `ending` and does nothing; a name the sweep may read is not freed before
// the process ends.
std::atomic<const char*> slots[SLOT_COUNT];
std::atomic<unsigned> in_progress{0};
std::atomic<bool> ending{false};
static_assert(std::atomic<const char*>::is_always_lock_free && std::atomic<unsigned>::is_always_lock_free &&
              std::atomic<bool>::is_always_lock_free);

[[noreturn]] void wait_for_the_end() {
  for (;;) ::pause();
}

// Only async-signal-safe calls. A creation or write in progress runs on a
// thread that blocks these signals, so the wait never waits for its own
// thread.
void remove_and_end(int signal_number) {
  ending.store(true);
  while (in_progress.load() != 0) {
  }
  for (std::atomic<const char*>& slot : slots)
    if (const char* path = slot.load()) ::unlink(path);
  struct sigaction default_action {};
  default_action.sa_handler = SIG_DFL;
  ::sigaction(signal_number, &default_action, nullptr);
  sigset_t signals;
  ::sigemptyset(&signals);
  ::sigaddset(&signals, signal_number);
  ::pthread_sigmask(SIG_UNBLOCK, &signals, nullptr);
  ::raise(signal_number);
}

// Each ends a process by default: a terminal's Ctrl-C, Ctrl-\ and hang-up,
// and the usual kill.
constexpr int HANDLED_SIGNALS[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};

sigset_t handled_signals() {
  sigset_t signals;
  ::sigemptyset(&signals);
  for (int signal_number : HANDLED_SIGNALS) ::sigaddset(&signals, signal_number);
  return signals;
}

void install_handler() {
  static std::once_flag once;
  std::call_once(once, [] {
    for (int signal_number : HANDLED_SIGNALS) {
      struct sigaction previous {};
      if (::sigaction(signal_number, nullptr, &previous) != 0) continue;
      if ((previous.sa_flags & SA_SIGINFO) || previous.sa_handler != SIG_DFL) continue;
      struct sigaction action {};
      action.sa_handler = remove_and_end;
      ::sigemptyset(&action.sa_mask);
      ::sigaction(signal_number, &action, nullptr);
    }
  });
}

unsigned take_slot(const char* path) {
  for (unsigned i = 0;; i = (i + 1) % SLOT_COUNT) {
    const char* empty = nullptr;
    if (slots[i].compare_exchange_strong(empty, path)) return i;
    if (i == SLOT_COUNT - 1) std::this_thread::yield();
  }
}

}  // namespace

TemporaryFile::TemporaryFile(std::string& pattern) {
  install_handler();
  sigset_t signals = handled_signals();
  sigset_t previous_mask;
  ::pthread_sigmask(SIG_BLOCK, &signals, &previous_mask);
  in_progress.fetch_add(1);
  bool stopped = ending.load();
  if (!stopped) {
    fd_ = ::mkostemp(pattern.data(), O_CLOEXEC);
    if (fd_ >= 0) slot_ = take_slot(pattern.c_str());
  }
  int error = errno;
  in_progress.fetch_sub(1);
  ::pthread_sigmask(SIG_SETMASK, &previous_mask, nullptr);
  if (stopped) wait_for_the_end();
  errno = error;
}

TemporaryFile::~TemporaryFile() {
  if (fd_ < 0) return;
  slots[slot_].store(nullptr);
  if (ending.load()) wait_for_the_end();
}

UninterruptedWrite::UninterruptedWrite() {
  install_handler();
  sigset_t signals = handled_signals();
  ::pthread_sigmask(SIG_BLOCK, &signals, &previous_mask_);
  in_progress.fetch_add(1);
  if (ending.load()) {
    in_progress.fetch_sub(1);
    wait_for_the_end();
  }
}

UninterruptedWrite::~UninterruptedWrite() {
  in_progress.fetch_sub(1);
  ::pthread_sigmask(SIG_SETMASK, &previous_mask_, nullptr);
}

}  // namespace quelm
