#pragma once
// Whole-file reads and atomic writes.
//
// Reads return the text or the bare reason ("No such file or directory",
// "invalid UTF-8 at byte 12"); callers put the path in front of it.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "common/result.hpp"

namespace quelm {

// Texts must fit 32-bit offsets.
inline constexpr uint64_t MAX_TEXT_SIZE = (uint64_t{1} << 32) - 1;

// The reason a text is refused, or empty: not valid UTF-8, or too long.
std::string text_problem(std::string_view bytes);

// An open file descriptor, closed when the handle goes.
class FileHandle {
 public:
  explicit FileHandle(int fd) : fd_(fd) {}
  FileHandle(FileHandle&& other) noexcept : fd_(other.release()) {}
  FileHandle& operator=(FileHandle&& other) noexcept;
  FileHandle(const FileHandle&) = delete;
  FileHandle& operator=(const FileHandle&) = delete;
  ~FileHandle();
  int get() const { return fd_; }
  int release() { return std::exchange(fd_, -1); }

 private:
  int fd_;
};

// The reason open_regular_file gives for anything but a regular file.
inline constexpr std::string_view NOT_A_REGULAR_FILE = "not a regular file";

// The regular file `path` (links followed) opened for reading; anything else
// is refused with NOT_A_REGULAR_FILE. The file is opened without blocking
// and its kind tested on the open descriptor: opening a FIFO blocks until a
// writer comes, and a test by path before opening races with a change of the
// file. Reads from the handle block as usual: for a regular file the flag
// changes nothing.
Result<FileHandle> open_regular_file(const std::filesystem::path& path);

Result<std::string> read_text_file(const std::filesystem::path& path);
Result<std::string> read_text_fd(int fd);
// Like read_text_file, but through open_regular_file.
Result<std::string> read_regular_text_file(const std::filesystem::path& path);
// The bytes of a regular file, unchecked: for binary files.
Result<std::string> read_regular_file_bytes(const std::filesystem::path& path);
// Up to `count` bytes from the start of a regular file (fewer only at its
// end), not checked for UTF-8; anything but a regular file is refused as by
// read_regular_text_file.
Result<std::string> read_regular_file_head(const std::filesystem::path& path, size_t count);
Result<std::string> read_stdin_text();

// What a file was when it was read: which file, its size and its last
// modification. Not `settled` when the file changed while it was read.
struct FileStamp {
  uint64_t device = 0;
  uint64_t inode = 0;
  int64_t size = 0;
  int64_t modified_ns = 0;
  bool settled = false;
};

struct StampedText {
  std::string text;
  FileStamp stamp;
};

// Like read_regular_text_file, with the file's stamp.
Result<StampedText> read_stamped_text_file(const std::filesystem::path& path);

// Writes `text` to `path` through a temporary file in the same folder that is
// renamed over the target, so readers never see a partial file. The target's
// permissions are kept, and its owner and group where the process may set
// them (as root); a symlink is resolved first, so the link survives. A signal
// that ends the process meanwhile removes the temporary file.
//
// A target the process may not open for writing is refused with the
// system's reason ("Permission denied"), though the rename would need only
// the folder's permission. A target with more than one hard link is written
// in place, so every name keeps showing the one file: no signal handled by
// TemporaryFile ends the process mid-write, room is taken before the first
// byte changes, and a write that fails later puts the old text back where it
// is known (replace_file_text).
Result<void> write_file_atomic(const std::filesystem::path& path, std::string_view text);

// How `replace_file_text` ended.
enum class FileReplacement : uint8_t {
  Written,
  Changed,  // the file no longer held the text read; nothing was written
};

// Like write_file_atomic, but only over a file that still holds `read_text`:
// just before the rename the file is read again and compared byte for byte,
// so an edit saved while the new text was being made is never overwritten.
// A file removed meanwhile counts as changed.
//
// No save in progress is cut or lost. The last check holds a lease on the
// file where the system grants one, so a writer that opens it meanwhile
// waits; a file open for writing elsewhere is waited for a while first. The
// new file is swapped in with the old one, which keeps its name until the
// old file is seen unchanged since the check, its lease unbroken; otherwise
// the old file is swapped back, with whatever a writer put into it, and the
// file counts as changed. Without a lease, a file modified just before the
// check is given a moment to show a save still going on.
Result<FileReplacement> replace_file_text(const std::filesystem::path& path, std::string_view read_text,
                                          std::string_view text);
// The same, also refusing a file whose size or modification time is no
// longer that of the read.
Result<FileReplacement> replace_file_text(const std::filesystem::path& path, std::string_view read_text,
                                          const FileStamp& stamp, std::string_view text);

// Per path, whether an earlier path of the list names the same file (a hard
// link, another spelling), links followed: a run that writes files takes
// each file once. A path that cannot be looked up counts as a first name.
std::vector<bool> later_names_of_same_file(size_t count,
                                           const std::function<const std::filesystem::path&(size_t)>& path_of);

// Whether `path` names a regular file, links followed; false on any error.
bool is_regular_file_path(const std::filesystem::path& path);

// How `write_new_file` ended.
enum class NewFileWrite : uint8_t {
  Written,
  Exists,  // a file of that name was there; nothing changed
  Failed,  // could not be created or written; nothing is left behind
};

// Creates `path`, which must not exist yet (a file or link there is never
// opened or followed), and writes all of `bytes` to it. A file that cannot be
// written whole is removed again.
NewFileWrite write_new_file(const std::filesystem::path& path, std::string_view bytes);

}  // namespace quelm
