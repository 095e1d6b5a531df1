/*
 * Turns paths into text keys and guards the table from key to file with one mutex.
 */
#include "db/path_map.hpp"

#include "text/path.hpp"

namespace quelm::db {

std::string path_key(const std::filesystem::path& path) { return text::normalize_path(path).native(); }

std::optional<uint32_t> PathMap::find(std::string_view key) const {
  std::lock_guard lock(mutex_);
  auto found = files_.find(key);
  if (found == files_.end()) return std::nullopt;
  return found->second;
}

void PathMap::insert(std::string key, uint32_t file) {
  std::lock_guard lock(mutex_);
  // emplace leaves an entry that is already there untouched, so the first file of a key stays.
  files_.emplace(std::move(key), file);
}

size_t PathMap::size() const {
  std::lock_guard lock(mutex_);
  return files_.size();
}

}  // namespace quelm::db
