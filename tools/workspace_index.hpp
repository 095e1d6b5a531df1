#pragma once
// The workspace packages below a folder, as the tools and benchmarks load
// them: each folder at or below it whose Project.toml names a package with
// `src/NAME.jl` is harvested over the built-in Base and Core, its
// Project.toml kept as the package's project file.

#include <filesystem>

#include "env/library_index.hpp"

namespace quelm::tools {

// Packages in path order of their folders; the first folder of a name wins.
env::LibraryIndex workspace_index(const std::filesystem::path& folder);

}  // namespace quelm::tools
