/*
 * Reads whole files, descriptors or stdin into strings and writes files, handing failures back as
 * values rather than exceptions. The text readers end in one descriptor loop and then a size and
 * UTF-8 check, while the byte and head readers skip the UTF-8 check. Readers for regular files
 * first go through a shared open step that turns away other kinds of file. Writing either replaces
 * a file by renaming a finished temporary over it, or creates a file that must not exist yet.
 */
#include "common/file_io.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include <fmt/format.h>

#include "common/fd_writer.hpp"
#include "common/system.hpp"
#include "common/utf8.hpp"

namespace quelm {
namespace {

std::string os_error(int error) { return std::strerror(error); }

// The mask can only be read by setting it, so it is set to 0 and put back at once. A mask of 022
// gives 0666 & ~022 = 0644.
mode_t default_file_mode() {
  mode_t mask = ::umask(0);
  ::umask(mask);
  return 0666 & ~mask;
}

}  // namespace

const char* const TOO_LARGE = "text is 4 GiB or larger, which is more than quelm can handle";

// An empty result means the bytes are acceptable; the size is tested first, so an oversized text
// is never scanned.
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
    // The size only saves regrowth here; the loop below still reads until end of file.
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
    // Checked again while reading, since pipes report no useful size and a file can grow after
    // fstat.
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
  // O_NONBLOCK keeps the open from hanging on a FIFO that has no writer. The type is then checked
  // on the descriptor, not the path, so the file checked is the file read.
  FileHandle fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
  if (fd.get() < 0) return failure(os_error(errno));
  struct stat info {};
  if (::fstat(fd.get(), &info) != 0) return failure(os_error(errno));
  if (!S_ISREG(info.st_mode)) return failure("not a regular file");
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

// A file shorter than `count` gives a shorter string. The cut may fall inside a multi-byte
// character.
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

Result<void> write_file_atomic(const std::filesystem::path& path, std::string_view text) {
  namespace fs = std::filesystem;
  std::error_code ec;
  fs::path target = path;
  // Renaming over a symlink would replace the link itself, so the file it points to becomes the
  // target.
  if (fs::is_symlink(path, ec)) {
    target = fs::canonical(path, ec);
    if (ec) return failure(ec.message());
  }
  struct stat info{};
  mode_t mode = ::stat(target.c_str(), &info) == 0 ? (info.st_mode & 07777) : default_file_mode();

  fs::path folder = target.parent_path();
  std::string temporary_name = fmt::format(".{}.quelm-XXXXXX", target.filename().string());
  // The temporary sits in the target's folder because rename cannot cross file systems; a bare
  // `a.jl` uses `.`.
  std::string pattern = (folder.empty() ? fs::path(".") : folder) / temporary_name;
  FileHandle fd(::mkstemp(pattern.data()));
  if (fd.get() < 0) return failure(os_error(errno));
  // Callers build the message from errno before this runs, so unlink cannot overwrite the error.
  auto discard = [&](std::string message) {
    ::unlink(pattern.c_str());
    return failure(std::move(message));
  };
  // mkstemp creates the file as 0600, hence the explicit mode.
  if (::fchmod(fd.get(), mode) != 0) return discard(os_error(errno));
  if (auto written = write_all(fd.get(), text); !written) return discard(written.error());
  // Released first so the destructor does not close it again; close can still report a failed
  // write.
  if (::close(fd.release()) != 0) return discard(os_error(errno));
  if (::rename(pattern.c_str(), target.c_str()) != 0) return discard(os_error(errno));
  return {};
}

NewFileWrite write_new_file(const std::filesystem::path& path, std::string_view bytes) {
  // O_EXCL makes the existence test and the creation one step, so the unlink below only removes a
  // file this call created.
  FileHandle fd(::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666));
  if (fd.get() < 0) return errno == EEXIST ? NewFileWrite::Exists : NewFileWrite::Failed;
  if (write_fully(fd.get(), bytes) != 0 || ::close(fd.release()) != 0) {
    ::unlink(path.c_str());
    return NewFileWrite::Failed;
  }
  return NewFileWrite::Written;
}

}  // namespace quelm
