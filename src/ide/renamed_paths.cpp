/*
 * Turns the client's renames into pairs of normalised paths and tells where a path will be after
 * them. The pairs are sorted once, those with the deepest old path first, and renamed_path relies
 * on that order because it takes the first pair that fits.
 */
#include "ide/renamed_paths.hpp"

#include <algorithm>
#include <iterator>

#include "text/path.hpp"
#include "text/uri.hpp"

namespace quelm::ide {
namespace fs = std::filesystem;

namespace {

size_t component_count(const fs::path& path) { return static_cast<size_t>(std::distance(path.begin(), path.end())); }

bool same_path(const fs::path& a, const fs::path& b) { return text::compare_paths(a.native(), b.native()) == 0; }

// The components of `path` after `folder` when `folder` holds it; none
// otherwise (also for the path itself).
std::optional<fs::path> rest_below(const fs::path& folder, const fs::path& path) {
  // Whole components are compared: /w/src holds /w/src/a/b.jl and leaves a/b.jl, but /w/sr does
  // not hold it.
  auto [folder_end, path_at] = std::mismatch(folder.begin(), folder.end(), path.begin(), path.end(),
                                             [](const fs::path& a, const fs::path& b) { return a == b; });
  // A trailing separator leaves an empty last component in the folder.
  if (folder_end != folder.end() && !(std::next(folder_end) == folder.end() && folder_end->empty()))
    return std::nullopt;
  if (path_at == path.end()) return std::nullopt;
  fs::path rest;
  for (; path_at != path.end(); ++path_at) rest /= *path_at;
  return rest;
}

}  // namespace

std::optional<fs::path> uri_string_to_absolute_path(std::string_view uri) {
  Result<text::Uri> parsed = text::parse_uri(uri);
  if (!parsed) return std::nullopt;
  std::optional<fs::path> path = text::file_uri_to_path(*parsed);
  if (!path) return std::nullopt;
  return text::normalize_path(*path);
}

std::optional<RenameList> rename_params_to_paths(std::span<const protocol::FileRename> renames) {
  RenameList list;
  for (const protocol::FileRename& rename : renames) {
    std::optional<fs::path> old_path = uri_string_to_absolute_path(rename.old_uri);
    std::optional<fs::path> new_path = uri_string_to_absolute_path(rename.new_uri);
    // A rename with an unusable URI or without a move is dropped, and the others still count.
    if (!old_path || !new_path || same_path(*old_path, *new_path)) continue;
    list.push_back({std::move(*old_path), std::move(*new_path)});
  }
  if (list.empty()) return std::nullopt;
  // With /w/src to /w/lib and /w/src/a.jl to /w/src/b.jl, the file's own pair must come before its
  // folder's. Pairs of equal depth keep the client's order.
  std::ranges::stable_sort(list, std::greater<>(),
                           [](const RenamePair& pair) { return component_count(pair.old_path); });
  return list;
}

fs::path renamed_path(const RenameList& renames, const fs::path& path) {
  for (const RenamePair& pair : renames) {
    // One pair is applied and its result is not looked up again, so renames do not chain.
    if (same_path(pair.old_path, path)) return pair.new_path;
    if (std::optional<fs::path> rest = rest_below(pair.old_path, path)) return pair.new_path / *rest;
  }
  return path;
}

}  // namespace quelm::ide
