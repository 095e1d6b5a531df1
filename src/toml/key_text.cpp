/*
 * Writes a key bare when it is non-empty and holds only bare-key characters, otherwise quoted; an
 * empty key is therefore quoted.
 */
#include "toml/key_text.hpp"

#include "common/escape.hpp"

namespace quelm::toml {

bool is_bare_key(std::string_view key) {
  if (key.empty()) return false;
  for (char c : key)
    if (!is_bare_key_char(c)) return false;
  return true;
}

void append_key_text(std::string& out, std::string_view key) {
  if (is_bare_key(key)) {
    out.append(key);
    return;
  }
  append_quoted_string(out, key, StringSyntax::TomlBasic);
}

}  // namespace quelm::toml
