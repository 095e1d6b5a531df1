/*
 * Joins each entry point to the configuration file's folder, normalises the result, then sorts and
 * removes duplicates.
 */
#include "text/entry_points.hpp"

#include <algorithm>

#include "text/path.hpp"

namespace quelm::text {
namespace fs = std::filesystem;

std::vector<fs::path> resolve_entry_points(std::span<const fs::path> entry_points,
                                           const std::optional<fs::path>& config_file) {
  std::vector<fs::path> resolved;
  if (!config_file || config_file->relative_path().empty()) return resolved;
  // "a/quelm.toml/" names the same file as "a/quelm.toml".
  fs::path file = config_file->has_filename() ? *config_file : config_file->parent_path();
  // For "a/quelm.toml/" this is the second parent taken; one alone would give the file itself as
  // the folder.
  fs::path folder = file.parent_path();
  resolved.reserve(entry_points.size());
  for (const fs::path& entry : entry_points) resolved.push_back(normalize_path(folder / entry));
  std::sort(resolved.begin(), resolved.end(), path_less);
  auto same = [](const fs::path& a, const fs::path& b) { return compare_paths(a.native(), b.native()) == 0; };
  // `std::unique` drops only neighbours, so this relies on the sort before it.
  resolved.erase(std::unique(resolved.begin(), resolved.end(), same), resolved.end());
  return resolved;
}

}  // namespace quelm::text
