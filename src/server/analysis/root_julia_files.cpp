/*
 * Walks the folder tree and answers true only if a ".jl" entry turns up before the entry limit or
 * a file system error ends the walk.
 */
#include "server/analysis/root_julia_files.hpp"

#include <system_error>

namespace quelm::server {
namespace fs = std::filesystem;

bool holds_julia_files(const fs::path& root, size_t entry_limit) {
  std::error_code error;
  fs::recursive_directory_iterator entries(root, fs::directory_options::skip_permission_denied, error);
  size_t seen = 0;
  for (; !error && entries != fs::recursive_directory_iterator(); entries.increment(error)) {
    // Counted before the entry is examined: with a limit of 3, a match in third place is found,
    // one in fourth is not.
    if (++seen > entry_limit) return false;
    const fs::path& path = entries->path();
    std::string name = path.filename().string();
    std::error_code kind_error;
    if (entries->is_directory(kind_error) && (name.starts_with('.') || entries->is_symlink(kind_error))) {
      entries.disable_recursion_pending();
      continue;
    }
    if (path.extension() == ".jl") return true;
  }
  return false;
}

}  // namespace quelm::server
