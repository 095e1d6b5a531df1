#pragma once
// The few operating-system services the program uses beyond files.

#include <cstddef>
#include <string>
#include <string_view>

namespace quelm {

// Whether the descriptor is a terminal; a closed or failing one is not.
bool is_terminal(int fd);

// Logical processors this process may run on; at least 1.
unsigned processor_count();

// The value of an environment variable, absent when unset.
const char* env_value(const char* name);

// The user's home folder: $HOME, else the password database; empty if neither.
std::string home_folder();

// Ignores SIGPIPE, so that a write to a closed pipe fails as an error value.
void ignore_sigpipe();

// Keeps freed heap memory in the process instead of handing it back to the
// system at once: parsing a large file again (an editor's every change) then
// reuses pages instead of faulting fresh ones in, which costs more than the
// parse itself on some machines.
void keep_freed_memory();

}  // namespace quelm
