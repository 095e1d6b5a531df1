#pragma once
// Stable storage for the texts that a document cannot take from its source:
// strings with escapes or with a trimmed line-ending backslash. Stored texts
// never move, so views into them stay valid while the arena lives.

#include <cstddef>
#include <memory>
#include <string_view>
#include <vector>

namespace quelm::toml {

class StringArena {
 public:
  // Copies `text` into the arena and returns a view of the copy.
  std::string_view store(std::string_view text);

 private:
  static constexpr size_t BLOCK_SIZE = 16 * 1024;

  std::vector<std::unique_ptr<char[]>> blocks_;
  char* cursor_ = nullptr;
  size_t left_ = 0;
};

}  // namespace quelm::toml
