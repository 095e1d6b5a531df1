#pragma once
// Whether a workspace root holds Julia code at all, asked when it holds no
// package, so that the user hears why its files know no package's names.

#include <cstddef>
#include <filesystem>

namespace quelm::server {

// A ".jl" file at or below `root` (hidden folders and links to folders are
// not entered), looking at no more than `entry_limit` entries: a root the
// size of a home folder answers quickly, as if it held none.
bool holds_julia_files(const std::filesystem::path& root, size_t entry_limit = 20000);

}  // namespace quelm::server
