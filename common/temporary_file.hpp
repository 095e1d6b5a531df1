#pragma once
// A temporary file that SIGINT or SIGTERM removes while it is in use, so that
// Ctrl-C during a write leaves nothing beside the file being replaced.
//
// The first such file installs the handler for both signals, over their
// default action only: a signal the process was started ignoring (a job in
// the background of a script) stays ignored. The handler unlinks every
// temporary file in use, then ends the process by the signal's default
// action, so the parent sees the status of a process killed by it.

#include <string>

namespace quelm {

class TemporaryFile {
 public:
  // Creates a file from `pattern` as mkstemp does (its last six characters
  // "XXXXXX" are replaced), open for reading and writing (closed on exec),
  // mode 0600. No signal can end the process between the creation and the
  // registration. On failure `descriptor()` is -1 and errno says why. The pattern is the
  // file's name from then on: it must outlive the object, unchanged.
  explicit TemporaryFile(std::string& pattern);
  // Ends the registration; the file is left as it is (renamed or unlinked
  // by then). The descriptor is the caller's to close.
  ~TemporaryFile();
  TemporaryFile(const TemporaryFile&) = delete;
  TemporaryFile& operator=(const TemporaryFile&) = delete;

  int descriptor() const { return fd_; }

 private:
  int fd_ = -1;
  unsigned slot_ = 0;
};

}  // namespace quelm
