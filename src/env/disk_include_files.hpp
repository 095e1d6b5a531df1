#pragma once
// The files of an include walk on disk. Only regular files are read: a FIFO
// or a device named by an include would otherwise block the walk for ever.

#include <filesystem>
#include <string>
#include <vector>

#include "common/result.hpp"
#include "semantic/summary_includes.hpp"

namespace quelm::env {

class DiskIncludeFiles final : public semantic::IncludeFiles {
 public:
  bool is_regular_file(const std::filesystem::path& path) const override;
  // The canonical path, or when the file system cannot give one the
  // absolute path with `.` and `..` resolved lexically.
  std::filesystem::path visit_key(const std::filesystem::path& path) const override;
  // Anything but a regular file (or a link to one) fails with "not a regular file".
  Result<std::string> read(const std::filesystem::path& path) const override;
  // Entries that cannot be read are passed over; links are not followed
  // into folders, so a link cycle ends.
  std::vector<std::filesystem::path> julia_files_below(const std::filesystem::path& folder) const override;
};

}  // namespace quelm::env
