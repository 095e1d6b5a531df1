#pragma once
// The files of an include walk on disk. Only regular files are read: a FIFO
// or a device named by an include would otherwise block the walk for ever.

#include <filesystem>
#include <map>
#include <memory>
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

// The disk with the texts of open documents standing in for their files
// (keyed by normalised absolute path), which need not exist on disk.
class OverlayIncludeFiles final : public semantic::IncludeFiles {
 public:
  using Texts = std::map<std::filesystem::path, std::shared_ptr<const std::string>>;
  explicit OverlayIncludeFiles(const Texts& texts) : texts_(texts) {}

  bool is_regular_file(const std::filesystem::path& path) const override;
  std::filesystem::path visit_key(const std::filesystem::path& path) const override;
  Result<std::string> read(const std::filesystem::path& path) const override;
  std::vector<std::filesystem::path> julia_files_below(const std::filesystem::path& folder) const override;

 private:
  const std::shared_ptr<const std::string>* text_of(const std::filesystem::path& path) const;

  const Texts& texts_;
  DiskIncludeFiles disk_;
};

}  // namespace quelm::env
