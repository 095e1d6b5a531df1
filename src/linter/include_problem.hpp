#pragma once
// A problem of one static include call of a linted file, as the include graph
// of a lint run finds it. The include rules look the problems up by call
// index and report them on the call; they never touch the file system.

#include <cstdint>
#include <string>

namespace quelm::linter {

enum class IncludeProblemKind : uint8_t {
  Missing,     // the target is no linted file and does not exist
  Cycle,       // the target leads back to the including file
  Duplicate,   // an earlier call of the file includes the same target into the same module
  NotRegular,  // the target exists but is no regular file: a folder, a FIFO, a device
  Unreadable,  // the target is a regular file that cannot be read as UTF-8 text
};

struct IncludeProblem {
  // The call's path text as written: "sub/a.jl".
  std::string literal;
  // The call's position among the file's calls with a plain string-literal
  // path, in preorder, 0 first; calls whose target cannot be resolved count.
  uint64_t call_index = 0;
  IncludeProblemKind kind = IncludeProblemKind::Missing;
  // Why an unreadable target cannot be read ("invalid UTF-8 at byte 5");
  // empty for the other kinds.
  std::string reason = {};

  friend bool operator==(const IncludeProblem&, const IncludeProblem&) = default;
};

}  // namespace quelm::linter
