/*
 * Answers an include walk's questions about files, either from the disk alone or with open
 * documents laid over it. The overlay looks a path up among its texts first and hands what it does
 * not find to its own disk object. Folder listings come from both, merged into one sorted list.
 */
#include "env/disk_include_files.hpp"

#include <algorithm>

#include "common/file_io.hpp"
#include "text/path.hpp"

namespace quelm::env {
namespace fs = std::filesystem;

bool DiskIncludeFiles::is_regular_file(const fs::path& path) const {
  std::error_code error;
  return fs::is_regular_file(path, error);
}

fs::path DiskIncludeFiles::visit_key(const fs::path& path) const {
  std::error_code error;
  fs::path canonical = fs::canonical(path, error);
  if (!error) return canonical;
  fs::path absolute = fs::absolute(path, error);
  return (error ? path : absolute).lexically_normal();
}

Result<std::string> DiskIncludeFiles::read(const fs::path& path) const { return read_regular_text_file(path); }

std::vector<fs::path> DiskIncludeFiles::julia_files_below(const fs::path& folder) const {
  std::vector<fs::path> files;
  std::error_code error;
  fs::recursive_directory_iterator it(folder, fs::directory_options::skip_permission_denied, error);
  for (; !error && it != fs::recursive_directory_iterator(); it.increment(error)) {
    // A failed type test has its own error code, so it passes over this entry without ending the
    // walk.
    std::error_code kind;
    if (it->path().extension() == ".jl" && it->is_regular_file(kind)) files.push_back(it->path().lexically_normal());
  }
  std::ranges::sort(files);
  return files;
}

// A null text counts as no document, which leaves the path to the disk. The pointer leads into the
// borrowed map.
const std::shared_ptr<const std::string>* OverlayIncludeFiles::text_of(const fs::path& path) const {
  auto found = texts_.find(text::normalize_path(path));
  return found == texts_.end() || !found->second ? nullptr : &found->second;
}

bool OverlayIncludeFiles::is_regular_file(const fs::path& path) const {
  return text_of(path) != nullptr || disk_.is_regular_file(path);
}

// An open document without a file has no canonical path: its normal form is
// its key, as for any file that cannot be resolved on disk.
fs::path OverlayIncludeFiles::visit_key(const fs::path& path) const { return disk_.visit_key(path); }

Result<std::string> OverlayIncludeFiles::read(const fs::path& path) const {
  if (const std::shared_ptr<const std::string>* text = text_of(path)) return **text;
  return disk_.read(path);
}

std::vector<fs::path> OverlayIncludeFiles::julia_files_below(const fs::path& folder) const {
  std::vector<fs::path> files = disk_.julia_files_below(folder);
  fs::path normal_folder = text::normalize_path(folder);
  for (const auto& [path, text] : texts_) {
    // Compared by path components, not characters: the folder /a/src holds /a/src/x.jl but not
    // /a/srcs/x.jl.
    auto [folder_end, path_end] = std::mismatch(normal_folder.begin(), normal_folder.end(), path.begin(), path.end());
    if (text && folder_end == normal_folder.end() && path.extension() == ".jl") files.push_back(path);
  }
  // An open document that is also on disk is listed twice by now, and unique drops only
  // neighbouring duplicates, so the sort must come first.
  std::ranges::sort(files);
  files.erase(std::unique(files.begin(), files.end()), files.end());
  return files;
}

}  // namespace quelm::env
