#include "toml/key_text.hpp"

#include <fmt/format.h>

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
  out.push_back('"');
  for (char c : key) {
    auto byte = static_cast<unsigned char>(c);
    switch (c) {
      case '"': out.append("\\\""); break;
      case '\\': out.append("\\\\"); break;
      case '\n': out.append("\\n"); break;
      case '\t': out.append("\\t"); break;
      case '\r': out.append("\\r"); break;
      default:
        if (byte < 0x20 || byte == 0x7F)
          out.append(fmt::format("\\u{:04X}", byte));
        else
          out.push_back(c);
    }
  }
  out.push_back('"');
}

}  // namespace quelm::toml
