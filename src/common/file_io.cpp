#include "common/file_io.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <set>
#include <thread>

#include <fmt/format.h>

#include "common/fd_writer.hpp"
#include "common/file_lease.hpp"
#include "common/system.hpp"
#include "common/temporary_file.hpp"
#include "common/utf8.hpp"

namespace quelm {
namespace {

std::string os_error(int error) { return std::strerror(error); }

mode_t default_file_mode() {
  mode_t mask = ::umask(0);
  ::umask(mask);
  return 0666 & ~mask;
}

}  // namespace

const char* const TOO_LARGE = "text is 4 GiB or larger, which is more than quelm can handle";

std::string text_problem(std::string_view bytes) {
  if (bytes.size() > MAX_TEXT_SIZE) return TOO_LARGE;
  if (auto bad = utf8::first_invalid(bytes)) return fmt::format("invalid UTF-8 at byte {}", *bad);
  return {};
}

namespace {

// The whole content of `fd`, refused at 4 GiB.
Result<std::string> read_fd_bytes(int fd) {
  std::string text;
  struct stat info {};
  if (::fstat(fd, &info) == 0) {
    if (S_ISDIR(info.st_mode)) return failure(os_error(EISDIR));
    if (S_ISREG(info.st_mode) && static_cast<uint64_t>(info.st_size) > MAX_TEXT_SIZE) return failure(TOO_LARGE);
    if (S_ISREG(info.st_mode)) {
      text.reserve(static_cast<size_t>(info.st_size));
      advise_huge_pages(text.data(), text.capacity());
    }
  }
  char buffer[1 << 16];
  for (;;) {
    ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n == 0) break;
    if (n < 0) {
      if (errno == EINTR) continue;
      return failure(os_error(errno));
    }
    text.append(buffer, static_cast<size_t>(n));
    if (text.size() > MAX_TEXT_SIZE) return failure(TOO_LARGE);
  }
  return text;
}

}  // namespace

Result<std::string> read_text_fd(int fd) {
  Result<std::string> text = read_fd_bytes(fd);
  if (!text) return text;
  if (auto problem = text_problem(*text); !problem.empty()) return failure(std::move(problem));
  return text;
}

Result<std::string> read_text_file(const std::filesystem::path& path) {
  FileHandle fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
  if (fd.get() < 0) return failure(os_error(errno));
  return read_text_fd(fd.get());
}

FileHandle& FileHandle::operator=(FileHandle&& other) noexcept {
  if (this != &other) {
    if (fd_ >= 0) ::close(fd_);
    fd_ = other.release();
  }
  return *this;
}

FileHandle::~FileHandle() {
  if (fd_ >= 0) ::close(fd_);
}

Result<FileHandle> open_regular_file(const std::filesystem::path& path) {
  FileHandle fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
  if (fd.get() < 0) return failure(os_error(errno));
  struct stat info {};
  if (::fstat(fd.get(), &info) != 0) return failure(os_error(errno));
  if (!S_ISREG(info.st_mode)) return failure(std::string(NOT_A_REGULAR_FILE));
  return FileHandle(fd.release());
}

Result<std::string> read_regular_text_file(const std::filesystem::path& path) {
  Result<FileHandle> fd = open_regular_file(path);
  if (!fd) return failure(std::move(fd.error()));
  return read_text_fd(fd->get());
}

Result<std::string> read_regular_file_bytes(const std::filesystem::path& path) {
  Result<FileHandle> fd = open_regular_file(path);
  if (!fd) return failure(std::move(fd.error()));
  return read_fd_bytes(fd->get());
}

Result<std::string> read_regular_file_head(const std::filesystem::path& path, size_t count) {
  Result<FileHandle> fd = open_regular_file(path);
  if (!fd) return failure(std::move(fd.error()));
  std::string head(count, '\0');
  size_t filled = 0;
  while (filled < count) {
    ssize_t n = ::read(fd->get(), head.data() + filled, count - filled);
    if (n == 0) break;
    if (n < 0) {
      if (errno == EINTR) continue;
      return failure(os_error(errno));
    }
    filled += static_cast<size_t>(n);
  }
  head.resize(filled);
  return head;
}

std::vector<bool> later_names_of_same_file(size_t count,
                                           const std::function<const std::filesystem::path&(size_t)>& path_of) {
  std::vector<bool> later(count, false);
  std::set<std::pair<dev_t, ino_t>> seen;
  for (size_t i = 0; i < count; ++i) {
    struct stat info {};
    if (::stat(path_of(i).c_str(), &info) == 0) later[i] = !seen.emplace(info.st_dev, info.st_ino).second;
  }
  return later;
}

bool is_regular_file_path(const std::filesystem::path& path) {
  std::error_code error;
  return std::filesystem::is_regular_file(path, error);
}

Result<std::string> read_stdin_text() { return read_text_fd(STDIN_FILENO); }

namespace {

// The file a write replaces: a symlink's target, so the link survives.
Result<std::filesystem::path> write_target(const std::filesystem::path& path) {
  std::error_code error;
  if (!std::filesystem::is_symlink(path, error)) return path;
  std::filesystem::path target = std::filesystem::canonical(path, error);
  if (error) return failure(error.message());
  return target;
}

// The old file's owner and group on the new one, where the process may set
// them: any as root, else only a group the user belongs to. Not being allowed
// is no failure: the file is then written as the user's, as without this.
void keep_owner(int fd, const struct stat& old) {
  if (old.st_uid == ::geteuid() && old.st_gid == ::getegid()) return;
  if (::fchown(fd, old.st_uid, old.st_gid) != 0 && old.st_gid != ::getegid())
    static_cast<void>(::fchown(fd, static_cast<uid_t>(-1), old.st_gid));
}

// What a replacement checks the file against: the text read and, where
// known, the file's stamp at the read.
struct Expectation {
  std::string_view text;
  const FileStamp* stamp;
};

int64_t nanoseconds(const struct timespec& time) { return int64_t{time.tv_sec} * 1'000'000'000 + time.tv_nsec; }

FileStamp stamp_of(const struct stat& info) {
  return {static_cast<uint64_t>(info.st_dev), static_cast<uint64_t>(info.st_ino), static_cast<int64_t>(info.st_size),
          nanoseconds(info.st_mtim), true};
}

bool same_file(const struct stat& a, const struct stat& b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

// Whether nothing was written to one file between two looks at it. Not the
// change time: a rename of the file changes it.
bool same_state(const struct stat& a, const struct stat& b) {
  return same_file(a, b) && a.st_size == b.st_size && nanoseconds(a.st_mtim) == nanoseconds(b.st_mtim);
}

// Whether the file `info` describes may still hold the text read: the one
// read, of the same size and modification time, or another file, whose
// bytes then decide.
bool matches_stamp(const struct stat& info, const Expectation& expected) {
  if (!expected.stamp) return true;
  const FileStamp& stamp = *expected.stamp;
  if (stamp.device != static_cast<uint64_t>(info.st_dev) || stamp.inode != static_cast<uint64_t>(info.st_ino))
    return true;
  return stamp.settled && stamp.size == static_cast<int64_t>(info.st_size) &&
         stamp.modified_ns == nanoseconds(info.st_mtim);
}

// Whether the open regular file `fd` holds exactly `expected`. Read in
// blocks from its start: no second copy of the text, and no second open,
// which would break a lease of this process.
Result<bool> holds_text(int fd, std::string_view expected) {
  struct stat info {};
  if (::fstat(fd, &info) != 0) return failure(os_error(errno));
  if (!S_ISREG(info.st_mode) || static_cast<uint64_t>(info.st_size) != expected.size()) return false;
  char buffer[1 << 16];
  size_t compared = 0;
  for (;;) {
    ssize_t n = ::pread(fd, buffer, sizeof buffer, static_cast<off_t>(compared));
    if (n == 0) return compared == expected.size();
    if (n < 0) {
      if (errno == EINTR) continue;
      return failure(os_error(errno));
    }
    auto count = static_cast<size_t>(n);
    if (count > expected.size() - compared || expected.compare(compared, count, buffer, count) != 0) return false;
    compared += count;
  }
}

// How long a file that another process has open is waited for before it is
// checked without a lease: a save in progress ends well within it.
constexpr auto WRITER_WAIT = std::chrono::milliseconds(250);
// Without a lease, a file modified less than this before its check may be
// in the middle of a save: it is watched that long before it is replaced.
constexpr auto SAVE_PAUSE = std::chrono::milliseconds(50);

void wait_for_lease(FileLease& lease) {
  auto until = std::chrono::steady_clock::now() + WRITER_WAIT;
  while (lease.state() == LeaseState::Refused && std::chrono::steady_clock::now() < until) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
    lease.retry();
  }
}

// Opens `path`, trying again for a while when a lease of another holder
// would make the open wait (O_NONBLOCK turns that wait into EWOULDBLOCK).
int open_past_leases(const std::filesystem::path& path, int flags) {
  auto until = std::chrono::steady_clock::now() + WRITER_WAIT;
  for (;;) {
    int fd = ::open(path.c_str(), flags | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd >= 0 || errno != EWOULDBLOCK || std::chrono::steady_clock::now() >= until) return fd;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
}

// Without a lease: waits until the file has had no write for SAVE_PAUSE, so
// that the next piece of a save in progress shows before the file is judged.
void let_a_save_show(int fd) {
  struct stat info {};
  if (::fstat(fd, &info) != 0) return;
  struct timespec now {};
  ::clock_gettime(CLOCK_REALTIME, &now);
  int64_t quiet = nanoseconds(now) - std::max(nanoseconds(info.st_mtim), nanoseconds(info.st_ctim));
  int64_t pause = std::chrono::nanoseconds(SAVE_PAUSE).count();
  if (quiet >= 0 && quiet < pause) std::this_thread::sleep_for(std::chrono::nanoseconds(pause - quiet));
}

// Whether the open file `fd` is one that may be replaced: still what was
// read (`checked` then says its state), with a lease held where one is.
Result<bool> still_as_read(int fd, const Expectation& expected, FileLease& lease, struct stat& checked) {
  wait_for_lease(lease);
  if (lease.state() != LeaseState::Held) let_a_save_show(fd);
  if (::fstat(fd, &checked) != 0) return failure(os_error(errno));
  if (!matches_stamp(checked, expected)) return false;
  return holds_text(fd, expected.text);
}

// Puts `text` into the open file `fd` from its start and cuts it there. The
// room is taken first where the file system can, so a full disk fails before
// a byte changes; a write that fails later puts `expected` back when given.
Result<void> overwrite(int fd, std::string_view text, const std::string_view* expected) {
  if (text.size() > 0 && ::fallocate(fd, FALLOC_FL_KEEP_SIZE, 0, static_cast<off_t>(text.size())) != 0 &&
      errno != EOPNOTSUPP && errno != ENOSYS)
    return failure(os_error(errno));
  auto put = [fd](std::string_view bytes) -> Result<void> {
    if (::lseek(fd, 0, SEEK_SET) != 0) return failure(os_error(errno));
    if (auto written = write_all(fd, bytes); !written) return written;
    if (::ftruncate(fd, static_cast<off_t>(bytes.size())) != 0) return failure(os_error(errno));
    return {};
  };
  Result<void> written = put(text);
  if (written || !expected) return written;
  if (!put(*expected)) return failure("{}; its old text could not be put back", written.error());
  return written;
}

// Writes `text` into the file itself, which keeps its inode: for a file with
// several hard links, which a rename would split. The same check as before a
// rename comes first, under a write lease where one is granted, so nobody
// opens the file between the check and the write; no handled signal ends the
// process mid-write.
Result<FileReplacement> write_in_place(const std::filesystem::path& target, std::string_view text,
                                       const Expectation* expected) {
  FileHandle fd(open_past_leases(target, expected ? O_RDWR : O_WRONLY));
  if (fd.get() < 0)
    return errno == ENOENT && expected ? Result<FileReplacement>(FileReplacement::Changed) : failure(os_error(errno));
  std::optional<FileLease> lease;
  if (expected) {
    lease.emplace(fd.get(), LeaseKind::Write);
    struct stat checked {};
    Result<bool> unchanged = still_as_read(fd.get(), *expected, *lease, checked);
    if (!unchanged) return failure(std::move(unchanged.error()));
    if (!*unchanged) return FileReplacement::Changed;
  }
  UninterruptedWrite uninterrupted;
  const std::string_view* old_text = expected ? &expected->text : nullptr;
  if (auto written = overwrite(fd.get(), text, old_text); !written) return failure(std::move(written.error()));
  lease.reset();
  if (::close(fd.release()) != 0) return failure(os_error(errno));
  return FileReplacement::Written;
}

// The temporary name beside a file named `name`: ".NAME.quelm-XXXXXX", the
// name cut (at a character boundary where it is UTF-8) so that the whole
// stays within the longest name the folder allows.
std::string temporary_name(const std::filesystem::path& folder, const std::string& name) {
  constexpr std::string_view SUFFIX = ".quelm-XXXXXX";
  long longest = ::pathconf(folder.c_str(), _PC_NAME_MAX);
  size_t limit = longest > 0 ? static_cast<size_t>(longest) : 255;
  size_t room = limit > SUFFIX.size() + 2 ? limit - SUFFIX.size() - 1 : 1;
  size_t kept = std::min(name.size(), room);
  while (kept > 1 && kept < name.size() && !utf8::first_invalid(name) && !utf8::is_char_boundary(name, kept)) --kept;
  return fmt::format(".{}{}", std::string_view(name).substr(0, kept), SUFFIX);
}

Result<FileReplacement> write_through_temporary(const std::filesystem::path& path, std::string_view text,
                                                const Expectation* expected);

// Whether the old file `old` is as it was at the check (`checked`), its
// lease unbroken: no writer came meanwhile.
bool untouched_since_check(int old, const struct stat& checked, const FileLease& lease) {
  struct stat now {};
  return ::fstat(old, &now) == 0 && same_state(now, checked) && (lease.state() != LeaseState::Held || lease.unbroken());
}

// The old file's text as it is now, over the new one at `target`: for a
// writer's save that can no longer have its own file back under the name.
Result<FileReplacement> put_back_text(int old, const std::filesystem::path& target) {
  Result<std::string> writers_text = read_fd_bytes(old);
  if (!writers_text) return failure("{}; the text saved meanwhile could not be put back", writers_text.error());
  if (Result<FileReplacement> put_back = write_through_temporary(target, *writers_text, nullptr); !put_back)
    return failure("{}; the text saved meanwhile could not be put back", put_back.error());
  return FileReplacement::Changed;
}

// Swaps the written `temporary` in for `target` when the file there is still
// what was read, so the old file keeps a name, the temporary one. It is
// removed once the swap is seen to have taken out that very file, untouched
// since the check; otherwise it is swapped back, with whatever a writer put
// into it, and the file counts as changed. A file system that cannot swap
// gets a rename, after which a writer's text is written back.
Result<FileReplacement> replace_checked(const std::filesystem::path& target, const std::string& temporary,
                                        const Expectation& expected) {
  auto discard = [&](Result<FileReplacement> outcome) {
    ::unlink(temporary.c_str());
    return outcome;
  };
  FileHandle old(open_past_leases(target, O_RDONLY));
  if (old.get() < 0)
    return discard(errno == ENOENT || errno == ENOTDIR ? Result<FileReplacement>(FileReplacement::Changed)
                                                       : failure(os_error(errno)));
  FileLease lease(old.get(), LeaseKind::Read);
  struct stat checked {};
  Result<bool> unchanged = still_as_read(old.get(), expected, lease, checked);
  if (!unchanged) return discard(failure(std::move(unchanged.error())));
  if (!*unchanged) return discard(FileReplacement::Changed);
  UninterruptedWrite uninterrupted;
  if (::renameat2(AT_FDCWD, temporary.c_str(), AT_FDCWD, target.c_str(), RENAME_EXCHANGE) == 0) {
    struct stat taken_out {};
    if (::lstat(temporary.c_str(), &taken_out) == 0 && same_file(taken_out, checked) &&
        untouched_since_check(old.get(), checked, lease))
      return discard(FileReplacement::Written);
    if (::renameat2(AT_FDCWD, temporary.c_str(), AT_FDCWD, target.c_str(), RENAME_EXCHANGE) == 0)
      return discard(FileReplacement::Changed);
    ::unlink(temporary.c_str());
    return put_back_text(old.get(), target);
  }
  if (errno != EINVAL && errno != ENOSYS && errno != EOPNOTSUPP) return discard(failure(os_error(errno)));
  if (::rename(temporary.c_str(), target.c_str()) != 0) return discard(failure(os_error(errno)));
  if (untouched_since_check(old.get(), checked, lease)) return FileReplacement::Written;
  return put_back_text(old.get(), target);
}

// Writes `text` beside `path` and renames it over; with `expected`, only
// while the file still holds that text (replace_checked). A file its user
// may not write is refused, though the rename needs only the folder's
// permission; one with several hard links is written in place.
Result<FileReplacement> write_through_temporary(const std::filesystem::path& path, std::string_view text,
                                                const Expectation* expected) {
  namespace fs = std::filesystem;
  Result<fs::path> target = write_target(path);
  if (!target) return failure(std::move(target.error()));
  // Opening for writing asks the system itself (mode, ACLs, a read-only
  // mount, an immutable file); it neither truncates nor touches the file.
  // It is closed again before the check: a lease is refused to a file open
  // for writing.
  struct stat old {};
  bool exists = false;
  {
    FileHandle writable(open_past_leases(*target, O_WRONLY));
    if (writable.get() < 0 && errno != ENOENT) return failure(os_error(errno));
    exists = writable.get() >= 0;
    if (exists && ::fstat(writable.get(), &old) != 0) return failure(os_error(errno));
  }
  if (exists && S_ISREG(old.st_mode) && old.st_nlink > 1) return write_in_place(*target, text, expected);
  mode_t mode = exists ? (old.st_mode & 07777) : default_file_mode();

  fs::path folder = target->parent_path();
  if (folder.empty()) folder = ".";
  std::string temporary = folder / temporary_name(folder, target->filename().string());
  TemporaryFile created(temporary);
  FileHandle fd(created.descriptor());
  if (fd.get() < 0) return failure(os_error(errno));
  auto discard = [&](std::string message) {
    ::unlink(temporary.c_str());
    return failure(std::move(message));
  };
  // The owner first: changing it clears set-user-ID and set-group-ID bits.
  if (exists) keep_owner(fd.get(), old);
  if (::fchmod(fd.get(), mode) != 0) return discard(os_error(errno));
  if (auto written = write_all(fd.get(), text); !written) return discard(written.error());
  if (::close(fd.release()) != 0) return discard(os_error(errno));
  if (expected) return replace_checked(*target, temporary, *expected);
  if (::rename(temporary.c_str(), target->c_str()) != 0) return discard(os_error(errno));
  return FileReplacement::Written;
}

}  // namespace

Result<StampedText> read_stamped_text_file(const std::filesystem::path& path) {
  Result<FileHandle> fd = open_regular_file(path);
  if (!fd) return failure(std::move(fd.error()));
  struct stat before {
  }, after{};
  if (::fstat(fd->get(), &before) != 0) return failure(os_error(errno));
  Result<std::string> text = read_text_fd(fd->get());
  if (!text) return failure(std::move(text.error()));
  if (::fstat(fd->get(), &after) != 0) return failure(os_error(errno));
  StampedText read{std::move(*text), stamp_of(after)};
  read.stamp.settled = same_state(before, after) && static_cast<uint64_t>(after.st_size) == read.text.size();
  return read;
}

Result<void> write_file_atomic(const std::filesystem::path& path, std::string_view text) {
  Result<FileReplacement> written = write_through_temporary(path, text, nullptr);
  if (!written) return failure(std::move(written.error()));
  return {};
}

Result<FileReplacement> replace_file_text(const std::filesystem::path& path, std::string_view read_text,
                                          std::string_view text) {
  Expectation expected{read_text, nullptr};
  return write_through_temporary(path, text, &expected);
}

Result<FileReplacement> replace_file_text(const std::filesystem::path& path, std::string_view read_text,
                                          const FileStamp& stamp, std::string_view text) {
  Expectation expected{read_text, &stamp};
  return write_through_temporary(path, text, &expected);
}

NewFileWrite write_new_file(const std::filesystem::path& path, std::string_view bytes) {
  FileHandle fd(::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666));
  if (fd.get() < 0) return errno == EEXIST ? NewFileWrite::Exists : NewFileWrite::Failed;
  if (write_fully(fd.get(), bytes) != 0 || ::close(fd.release()) != 0) {
    ::unlink(path.c_str());
    return NewFileWrite::Failed;
  }
  return NewFileWrite::Written;
}

}  // namespace quelm
