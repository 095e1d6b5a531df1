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

// Hands the heap's free memory back to the system, all of it: for a moment
// when a large computation has freed far more than what follows will take
// again from the heap.
void return_freed_memory();

// Asks for large pages under the 2 MiB-aligned part of a fresh buffer that is
// about to be filled: first touching memory costs a fault per page, and on
// some machines the faults of a large parse cost more than the parse. Only a
// hint: nothing changes where the system does not give such pages.
void advise_huge_pages(void* data, size_t bytes);

// Hands the memory of the whole large pages (2 MiB, aligned) inside a buffer
// back to the system while the buffer stays allocated: for the part of a
// large array that will not be read again. Those bytes read as zero after.
// Returns where the part handed back ends (`data` when no such page lies
// inside), where the next call can start.
char* release_huge_pages(char* data, size_t bytes);

}  // namespace quelm
