#pragma once
// Where files end up after the client renames files or folders: the
// client's pairs of URIs as absolute paths, and the path a file will have
// afterwards. The analysis thread follows renames with them, and the answer
// to willRenameFiles rewrites include paths with them.

#include <filesystem>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "protocol/request_values.hpp"

namespace quelm::ide {

struct RenamePair {
  std::filesystem::path old_path;  // absolute, normalised
  std::filesystem::path new_path;
};

// Sorted stably by the old path's number of components, most first, so that
// the deepest rename that holds a path decides where it goes.
using RenameList = std::vector<RenamePair>;

// The absolute, normalised path of a "file" URI; none for any other URI and
// for a text that is no URI.
std::optional<std::filesystem::path> uri_string_to_absolute_path(std::string_view uri);

// The renames as paths: a pair whose URI gives no path, or whose two paths
// are the same, is left out; none when nothing is left.
std::optional<RenameList> rename_params_to_paths(std::span<const protocol::FileRename> renames);

// The path a file at `path` will have: the first pair whose old path is the
// path itself, or a folder holding it (component by component: "a/b" holds
// "a/b/c.jl", not "a/bc.jl"), moves it; otherwise it stays.
std::filesystem::path renamed_path(const RenameList& renames, const std::filesystem::path& path);

}  // namespace quelm::ide
