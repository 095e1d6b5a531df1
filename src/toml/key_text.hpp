#pragma once
// Keys written back as TOML text, for messages: a bare key when the key only
// holds the bare-key characters, else a basic string with escapes.

#include <string>
#include <string_view>

namespace quelm::toml {

inline bool is_bare_key_char(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
}

bool is_bare_key(std::string_view key);

// Appends `key` as a bare key or a quoted one.
void append_key_text(std::string& out, std::string_view key);

}  // namespace quelm::toml
