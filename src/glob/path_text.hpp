#pragma once
// '/'-separated path texts as the walker builds them, without allocating
// where a view will do. Folder texts carry no trailing '/', except the root.

#include <optional>
#include <string>
#include <string_view>

namespace quelm::glob {

inline void append_component(std::string& path, std::string_view name) {
  if (!path.empty() && !path.ends_with('/')) path += '/';
  path += name;
}

inline std::string join_path(std::string_view folder, std::string_view name) {
  std::string path(folder);
  append_component(path, name);
  return path;
}

// The part of `path` below `folder` ("/a/b/c" below "/a" is "b/c"); none when
// `path` is not strictly below it. Both absolute and normalised.
inline std::optional<std::string_view> relative_below(std::string_view path, std::string_view folder) {
  if (folder == "/") {
    if (path.size() > 1 && path.front() == '/') return path.substr(1);
    return std::nullopt;
  }
  if (path.size() > folder.size() + 1 && path.starts_with(folder) && path[folder.size()] == '/')
    return path.substr(folder.size() + 1);
  return std::nullopt;
}

}  // namespace quelm::glob
