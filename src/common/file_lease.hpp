#pragma once
// A lease on an open file: while it is held, another process that opens the
// file for writing (a read lease) or at all (a write lease) waits in its
// open until the lease is given up, and the holder can see that it waits.
// A writer saving a file is thereby never let in between a last check of the
// file and its replacement.
//
// Leases are granted to the file's owner (or a process that may take any),
// on local file systems. Where none can be had the lease is `Unavailable`
// and the holder goes without one. Breaking a lease sends SIGIO, which is
// then ignored unless the process handles it.

#include <cstdint>

namespace quelm {

enum class LeaseKind : uint8_t {
  Read,   // on a descriptor open for reading only; refused while any has the file open for writing
  Write,  // on a descriptor open for writing; refused while any other has the file open
};

enum class LeaseState : uint8_t {
  Held,
  Refused,      // the file is open in a way the lease forbids
  Unavailable,  // the system grants no lease here
};

class FileLease {
 public:
  // Asks for a lease on `fd`, which must outlive the object.
  FileLease(int fd, LeaseKind kind);
  // Gives the lease up; a waiting open then goes on.
  ~FileLease();
  FileLease(const FileLease&) = delete;
  FileLease& operator=(const FileLease&) = delete;

  LeaseState state() const { return state_; }
  // Whether the lease is held and nobody has begun to wait for it since.
  bool unbroken() const;
  // Asks again, after a refusal.
  void retry();

 private:
  int fd_;
  LeaseKind kind_;
  LeaseState state_;
};

}  // namespace quelm
