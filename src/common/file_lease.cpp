#include "common/file_lease.hpp"

#include <fcntl.h>
#include <signal.h>

#include <cerrno>
#include <mutex>

namespace quelm {
namespace {

// The default action of SIGIO ends the process; a lease break must not.
void ignore_lease_breaks() {
  static std::once_flag once;
  std::call_once(once, [] {
    struct sigaction previous {};
    if (::sigaction(SIGIO, nullptr, &previous) != 0) return;
    if ((previous.sa_flags & SA_SIGINFO) || previous.sa_handler != SIG_DFL) return;
    struct sigaction action {};
    action.sa_handler = SIG_IGN;
    ::sigemptyset(&action.sa_mask);
    ::sigaction(SIGIO, &action, nullptr);
  });
}

int lease_type(LeaseKind kind) { return kind == LeaseKind::Read ? F_RDLCK : F_WRLCK; }

LeaseState take(int fd, LeaseKind kind) {
  ignore_lease_breaks();
  if (::fcntl(fd, F_SETLEASE, lease_type(kind)) == 0) return LeaseState::Held;
  return errno == EAGAIN || errno == EBUSY ? LeaseState::Refused : LeaseState::Unavailable;
}

}  // namespace

FileLease::FileLease(int fd, LeaseKind kind) : fd_(fd), kind_(kind), state_(take(fd, kind)) {}

FileLease::~FileLease() {
  if (state_ == LeaseState::Held) ::fcntl(fd_, F_SETLEASE, F_UNLCK);
}

bool FileLease::unbroken() const {
  // A lease being broken reports the type it is to be lowered to.
  return state_ == LeaseState::Held && ::fcntl(fd_, F_GETLEASE) == lease_type(kind_);
}

void FileLease::retry() {
  if (state_ == LeaseState::Refused) state_ = take(fd_, kind_);
}

}  // namespace quelm
