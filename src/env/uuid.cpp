/*
 * Converts package UUIDs and tree hashes between bytes and hexadecimal text, with the first digit
 * of each pair as the high half of its byte.
 */
#include "env/uuid.hpp"

namespace quelm::env {
namespace {

int hex_digit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

std::string format_uuid(const Uuid& uuid) {
  constexpr std::string_view DIGITS = "0123456789abcdef";
  std::string text;
  text.reserve(36);
  for (size_t i = 0; i < uuid.size(); ++i) {
    // Hyphens go before bytes 4, 6, 8 and 10, which gives 8, 4, 4, 4 and 12 digits.
    if (i == 4 || i == 6 || i == 8 || i == 10) text += '-';
    text += DIGITS[uuid[i] >> 4];
    text += DIGITS[uuid[i] & 0xF];
  }
  return text;
}

std::optional<Uuid> parse_uuid(std::string_view text) {
  Uuid uuid{};
  size_t digits = 0;
  for (char c : text) {
    if (c == '-') continue;
    int value = hex_digit(c);
    // A 33rd digit is refused before it could index past the last byte.
    if (value < 0 || digits == 32) return std::nullopt;
    // For "ab", the first digit stores 0xa0 and the second ors in 0x0b, giving 0xab.
    uuid[digits / 2] = static_cast<uint8_t>(digits % 2 == 0 ? value << 4 : uuid[digits / 2] | value);
    ++digits;
  }
  if (digits != 32) return std::nullopt;
  return uuid;
}

std::optional<TreeHash> parse_tree_hash(std::string_view text) {
  TreeHash hash{};
  // The exact length keeps both indexes below within the text.
  if (text.size() != 2 * hash.size()) return std::nullopt;
  for (size_t i = 0; i < hash.size(); ++i) {
    int high = hex_digit(text[2 * i]);
    int low = hex_digit(text[2 * i + 1]);
    if (high < 0 || low < 0) return std::nullopt;
    hash[i] = static_cast<uint8_t>(high << 4 | low);
  }
  return hash;
}

}  // namespace quelm::env
