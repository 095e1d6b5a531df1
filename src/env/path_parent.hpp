#pragma once
// The parent of a path by its components, so that "/opt/julia/bin/" has the
// parent "/opt/julia" as "/opt/julia/bin" does.

#include <filesystem>
#include <optional>

namespace quelm::env {

// The path without its last name, trailing separators dropped first; none
// for the empty path and for a bare root. The parent of a single relative
// name is the empty path.
std::optional<std::filesystem::path> path_parent(const std::filesystem::path& path);

}  // namespace quelm::env
