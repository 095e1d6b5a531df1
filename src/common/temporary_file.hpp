#pragma once
// What a signal that ends the process does to the files being written: a
// temporary file in use is removed, so that Ctrl-C, a closed terminal or a
// kill during a write leaves nothing beside the file being replaced, and a
// file being written in place is finished first, so it is never left half
// written.
//
// The handled signals are SIGINT, SIGTERM, SIGHUP and SIGQUIT. The first
// temporary file or in-place write installs the handler for them, over their
// default action only: a signal the process was started ignoring (a job in
// the background of a script, a run under nohup) stays ignored. The handler
// waits for the in-place writes in progress, unlinks every temporary file in
// use, then ends the process by the signal's default action, so the parent
// sees the status of a process killed by it.

#include <signal.h>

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

// While one lives, a handled signal waits to end the process until it is
// gone: hold it around a write into the file itself. Its thread blocks the
// handled signals meanwhile, so the handler never waits on its own thread.
// When the process is already ending, the constructor does not return.
class UninterruptedWrite {
 public:
  UninterruptedWrite();
  ~UninterruptedWrite();
  UninterruptedWrite(const UninterruptedWrite&) = delete;
  UninterruptedWrite& operator=(const UninterruptedWrite&) = delete;

 private:
  sigset_t previous_mask_;
};

}  // namespace quelm
