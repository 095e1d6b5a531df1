#pragma once
// The Julia versions the project around a path declares: the `julia` entry
// of its `[compat]`, else the `julia_version` its manifest records (that
// version and everything above it). Nothing is reported: any file that
// cannot be found, read or understood moves on to the next source.

#include <filesystem>
#include <optional>

#include "julia_version/julia_version.hpp"

namespace quelm::env {

// The project is the nearest project file in `path` (a folder or a file)
// or one of its ancestors; none when there is none up to the root.
std::optional<julia_version::VersionRange> project_julia_version(const std::filesystem::path& path);

}  // namespace quelm::env
