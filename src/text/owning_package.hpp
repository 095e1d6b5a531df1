#pragma once
// Which library package a file belongs to, and the module path under which
// the package includes it.
//
// The packages come as plain rows, so that any index of packages can be
// asked: a name, the package's folder, and the package's lookup from a
// harvested file (relative to that folder) to its module path.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace quelm::text {

// Outermost module first: {"Pkg", "Sub"}.
using ModulePath = std::vector<std::string>;

struct PackageRow {
  std::string_view name;
  std::filesystem::path folder;
  // None for a file the package does not include; an empty function for a
  // package without a summary of its files.
  std::function<std::optional<ModulePath>(const std::filesystem::path& relative)> module_path_of;
};

struct OwningPackage {
  uint32_t row = 0;  // into the rows given
  std::string_view name;
  ModulePath module_path;
};

// The package whose "src" folder holds the file by whole components
// ("src/ab/x.jl" is not under "src/a"): the deepest such folder, the first
// row on a tie. None when no package holds it, or when the package does not
// include the file. Paths are normalised first; nothing on disk is read.
std::optional<OwningPackage> owning_package_of_file(std::span<const PackageRow> packages,
                                                    const std::filesystem::path& file);

// The package whose `ext/` folder holds the file: the file is a package
// extension, or a file one includes. The deepest folder, the first row on a
// tie; none when no package's `ext/` holds it.
std::optional<uint32_t> extension_owner_of_file(std::span<const PackageRow> packages,
                                                const std::filesystem::path& file);

}  // namespace quelm::text
