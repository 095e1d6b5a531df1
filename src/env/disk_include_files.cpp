#include "env/disk_include_files.hpp"

#include <algorithm>

#include "common/file_io.hpp"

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
    std::error_code kind;
    if (it->path().extension() == ".jl" && it->is_regular_file(kind)) files.push_back(it->path().lexically_normal());
  }
  std::ranges::sort(files);
  return files;
}

}  // namespace quelm::env
