/*
 * Appends JSON strings and integers straight to an output text. Valid UTF-8 is copied in runs
 * between the characters that need an escape; invalid text is handed to the JSON library as a
 * whole.
 */
#include "protocol/json_text.hpp"

#include <array>
#include <charconv>

#include <nlohmann/json.hpp>

#include "common/utf8.hpp"

namespace quelm::protocol {
namespace {

// The escape of an ASCII byte, or empty when it is written as it is.
std::string_view ascii_escape(unsigned char c, std::array<char, 6>& buffer) {
  switch (c) {
    case '"': return "\\\"";
    case '\\': return "\\\\";
    case '\b': return "\\b";
    case '\f': return "\\f";
    case '\n': return "\\n";
    case '\r': return "\\r";
    case '\t': return "\\t";
    default: break;
  }
  if (c >= 0x20) return {};
  static constexpr std::string_view HEX = "0123456789abcdef";
  buffer = {'\\', 'u', '0', '0', HEX[c >> 4], HEX[c & 0xF]};
  return {buffer.data(), buffer.size()};
}

}  // namespace

void append_json_string(std::string& out, std::string_view text) {
  if (utf8::first_invalid(text)) {
    // Rare: the JSON library's own replacement, so both writers agree.
    out += nlohmann::json(std::string(text)).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    // The library's dump already brought its own quotes, so nothing more may be appended.
    return;
  }
  out.push_back('"');
  std::array<char, 6> buffer{};
  // Start of the run not yet copied; it moves past each escaped character.
  size_t plain = 0;
  for (size_t at = 0; at < text.size(); ++at) {
    std::string_view escape = ascii_escape(static_cast<unsigned char>(text[at]), buffer);
    if (escape.empty()) continue;
    out.append(text.substr(plain, at - plain));
    out.append(escape);
    plain = at + 1;
  }
  out.append(text.substr(plain));
  out.push_back('"');
}

void append_json_number(std::string& out, int64_t value) {
  // The longest value, INT64_MIN, takes 20 characters, so the conversion cannot run out of room.
  std::array<char, 24> buffer{};
  auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value);
  out.append(buffer.data(), result.ptr);
}

}  // namespace quelm::protocol
