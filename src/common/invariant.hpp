#pragma once
// A broken internal invariant is our own bug, never an input error. It throws
// InvariantError: the command-line roads end the program with its message, the
// language server catches it per message, phase and task.

#include <stdexcept>
#include <string>

namespace quelm {

class InvariantError : public std::logic_error {
 public:
  explicit InvariantError(const std::string& message) : std::logic_error(message) {}
};

[[noreturn]] void invariant_failed(const std::string& message);

inline void require(bool condition, const char* message) {
  if (!condition) [[unlikely]]
    invariant_failed(message);
}

}  // namespace quelm
