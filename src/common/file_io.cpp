#include "common/file_io.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include <fmt/format.h>

#include "common/fd_writer.hpp"
#include "common/temporary_file.hpp"
#include "common/system.hpp"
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
  struct stat info{};
  if (::fstat(fd, &info) == 0) {
    if (S_ISDIR(info.st_mode)) return failure(os_error(EISDIR));
    if (S_ISREG(info.st_mode) && static_cast<uint64_t>(info.st_size) > MAX_TEXT_SIZE)
      return failure(TOO_LARGE);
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

// Whether `path` is a regular file whose bytes are exactly `expected`; false
// when it is gone. Read in blocks: no second copy of the text.
Result<bool> holds_text(const std::filesystem::path& path, std::string_view expected) {
  FileHandle fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
  if (fd.get() < 0) {
    if (errno == ENOENT || errno == ENOTDIR) return false;
    return failure(os_error(errno));
  }
  struct stat info {};
  if (::fstat(fd.get(), &info) != 0) return failure(os_error(errno));
  if (!S_ISREG(info.st_mode) || static_cast<uint64_t>(info.st_size) != expected.size()) return false;
  char buffer[1 << 16];
  size_t compared = 0;
  for (;;) {
    ssize_t n = ::read(fd.get(), buffer, sizeof buffer);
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
// rename comes first, and no handled signal ends the process mid-write.
Result<FileReplacement> write_in_place(FileHandle fd, const std::filesystem::path& target, std::string_view text,
                                       const std::string_view* expected) {
  if (expected) {
    // A file saved meanwhile by a rename is another file: the open one is
    // then no longer what the path names.
    struct stat opened {}, named {};
    if (::fstat(fd.get(), &opened) != 0 || ::stat(target.c_str(), &named) != 0 || opened.st_ino != named.st_ino ||
        opened.st_dev != named.st_dev)
      return FileReplacement::Changed;
    Result<bool> unchanged = holds_text(target, *expected);
    if (!unchanged) return failure(std::move(unchanged.error()));
    if (!*unchanged) return FileReplacement::Changed;
  }
  UninterruptedWrite uninterrupted;
  if (auto written = overwrite(fd.get(), text, expected); !written) return failure(std::move(written.error()));
  if (::close(fd.release()) != 0) return failure(os_error(errno));
  return FileReplacement::Written;
}

// Writes `text` beside `path` and renames it over; with `expected`, only
// while the file still holds that text. A file its user may not write is
// refused, though the rename needs only the folder's permission; one with
// several hard links is written in place.
Result<FileReplacement> write_through_temporary(const std::filesystem::path& path, std::string_view text,
                                                const std::string_view* expected) {
  namespace fs = std::filesystem;
  Result<fs::path> target = write_target(path);
  if (!target) return failure(std::move(target.error()));
  // Opening for writing asks the system itself (mode, ACLs, a read-only
  // mount, an immutable file); it neither truncates nor touches the file.
  FileHandle writable(::open(target->c_str(), O_WRONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY));
  if (writable.get() < 0 && errno != ENOENT) return failure(os_error(errno));
  struct stat old {};
  bool exists = writable.get() >= 0;
  if (exists && ::fstat(writable.get(), &old) != 0) return failure(os_error(errno));
  if (exists && S_ISREG(old.st_mode) && old.st_nlink > 1)
    return write_in_place(std::move(writable), *target, text, expected);
  mode_t mode = exists ? (old.st_mode & 07777) : default_file_mode();

  fs::path folder = target->parent_path();
  std::string temporary_name = fmt::format(".{}.quelm-XXXXXX", target->filename().string());
  std::string temporary = (folder.empty() ? fs::path(".") : folder) / temporary_name;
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
  if (expected) {
    Result<bool> unchanged = holds_text(*target, *expected);
    if (!unchanged) return discard(std::move(unchanged.error()));
    if (!*unchanged) {
      ::unlink(temporary.c_str());
      return FileReplacement::Changed;
    }
  }
  if (::rename(temporary.c_str(), target->c_str()) != 0) return discard(os_error(errno));
  return FileReplacement::Written;
}

}  // namespace

Result<void> write_file_atomic(const std::filesystem::path& path, std::string_view text) {
  Result<FileReplacement> written = write_through_temporary(path, text, nullptr);
  if (!written) return failure(std::move(written.error()));
  return {};
}

Result<FileReplacement> replace_file_text(const std::filesystem::path& path, std::string_view read_text,
                                          std::string_view text) {
  return write_through_temporary(path, text, &read_text);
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
