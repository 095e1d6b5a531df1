#include "env/disk_include_files.hpp"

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

}  // namespace quelm::env
