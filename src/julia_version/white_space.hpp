#pragma once
// Trimming of Unicode white space (the White_Space property) around version
// texts. Bytes that are not valid UTF-8 are never white space.

#include <string_view>

namespace quelm::julia_version {

bool is_white_space(char32_t code_point);

// `text` without its leading white space.
std::string_view trim_white_space_start(std::string_view text);
// `text` without its trailing white space.
std::string_view trim_white_space_end(std::string_view text);

inline std::string_view trim_white_space(std::string_view text) {
  return trim_white_space_end(trim_white_space_start(text));
}

// Whether the character that starts at `offset` is white space.
bool white_space_at(std::string_view text, size_t offset);
// Whether the character that ends just before `offset` is white space.
bool white_space_before(std::string_view text, size_t offset);

}  // namespace quelm::julia_version
