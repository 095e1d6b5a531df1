#include "formatter/core/parse_memory.hpp"

#include <cstddef>

#include "common/system.hpp"

namespace quelm::format {

namespace {

// Below this size what a parse frees is too little to matter.
constexpr size_t LARGE_TEXT = size_t{1} << 20;

}  // namespace

void return_parse_memory(std::string_view text) {
  if (text.size() >= LARGE_TEXT) return_freed_memory();
}

}  // namespace quelm::format
