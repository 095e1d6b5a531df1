/*
 * Matches a file against the source or extension folders of a list of packages, by paths alone.
 * Both lookups normalise the file and let one scan pick the deepest folder that holds it. The
 * module path lookup then asks that package about the file, and does not fall back to another
 * package when it has no answer.
 */
#include "text/owning_package.hpp"

#include "text/path.hpp"

namespace quelm::text {
namespace fs = std::filesystem;

namespace {

// `path` relative to `folder` when every component of `folder` begins it;
// both are normalised.
std::optional<fs::path> path_below(const fs::path& folder, const fs::path& path) {
  auto at = path.begin();
  for (const fs::path& component : folder) {
    if (at == path.end() || *at != component) return std::nullopt;
    ++at;
  }
  fs::path relative;
  for (; at != path.end(); ++at) relative /= *at;
  return relative;
}

size_t component_count(const fs::path& path) { return static_cast<size_t>(std::distance(path.begin(), path.end())); }

// The row whose `folder/sub` holds the normalised file: the deepest, the
// first on a tie.
std::optional<uint32_t> deepest_holding(std::span<const PackageRow> packages, const fs::path& normalized,
                                        std::string_view sub) {
  std::optional<uint32_t> best;
  size_t best_depth = 0;
  for (uint32_t row = 0; row < packages.size(); ++row) {
    fs::path source = normalize_path(packages[row].folder / sub);
    if (!path_below(source, normalized)) continue;
    size_t depth = component_count(source);
    // Folders that hold the same file are prefixes of one path, so more components means nested
    // deeper and an equal count means the same folder. The strict `>` keeps the earlier row.
    if (!best || depth > best_depth) {
      best = row;
      best_depth = depth;
    }
  }
  return best;
}

}  // namespace

std::optional<uint32_t> extension_owner_of_file(std::span<const PackageRow> packages, const fs::path& file) {
  return deepest_holding(packages, normalize_path(file), "ext");
}

std::optional<OwningPackage> owning_package_of_file(std::span<const PackageRow> packages, const fs::path& file) {
  fs::path normalized = normalize_path(file);
  std::optional<uint32_t> best = deepest_holding(packages, normalized, "src");
  if (!best) return std::nullopt;
  const PackageRow& package = packages[*best];
  if (!package.module_path_of) return std::nullopt;
  // Relative to the package's folder, not to its "src": folder "/p" and file "/p/src/a.jl" ask for
  // "src/a.jl".
  std::optional<fs::path> relative = path_below(normalize_path(package.folder), normalized);
  if (!relative) return std::nullopt;
  std::optional<ModulePath> module_path = package.module_path_of(*relative);
  if (!module_path) return std::nullopt;
  return OwningPackage{*best, package.name, std::move(*module_path)};
}

}  // namespace quelm::text
