#include "toml/string_arena.hpp"

#include <cstring>

namespace quelm::toml {

std::string_view StringArena::store(std::string_view text) {
  if (text.empty()) return {};
  if (text.size() > left_) {
    // Large texts get a block of their own; the current block stays in use.
    if (text.size() > BLOCK_SIZE / 4) {
      blocks_.push_back(std::unique_ptr<char[]>(new char[text.size()]));
      std::memcpy(blocks_.back().get(), text.data(), text.size());
      return {blocks_.back().get(), text.size()};
    }
    blocks_.push_back(std::unique_ptr<char[]>(new char[BLOCK_SIZE]));
    cursor_ = blocks_.back().get();
    left_ = BLOCK_SIZE;
  }
  std::memcpy(cursor_, text.data(), text.size());
  std::string_view stored(cursor_, text.size());
  cursor_ += text.size();
  left_ -= text.size();
  return stored;
}

}  // namespace quelm::toml
