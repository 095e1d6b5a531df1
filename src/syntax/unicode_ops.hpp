#pragma once
// Character classes beyond ASCII: which characters start or continue an
// identifier, which single characters are Unicode operators (and of which
// precedence class), and which characters may trail an operator as a suffix
// ("+₁", "*′"). The sets follow Unicode 17.0 and are fixed at build time.
//
// All lookups are allocation-free: ASCII is answered by a table, anything
// else by binary search over sorted ranges.

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

#include "syntax/kinds.hpp"

namespace quelm::syntax {

namespace unicode_detail {

inline constexpr std::array<bool, 128> ascii_set(std::string_view members) {
  std::array<bool, 128> set{};
  for (char c : members) set[static_cast<unsigned char>(c)] = true;
  return set;
}

inline constexpr std::string_view ASCII_LETTERS = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz_";
inline constexpr std::array<bool, 128> ASCII_IDENTIFIER_START = ascii_set(ASCII_LETTERS);
inline constexpr std::array<bool, 128> ASCII_IDENTIFIER_CHAR = [] {
  std::array<bool, 128> set = ascii_set(ASCII_LETTERS);
  for (char c : std::string_view("0123456789!")) set[static_cast<unsigned char>(c)] = true;
  return set;
}();

bool is_identifier_start_non_ascii(char32_t c);
bool is_identifier_char_non_ascii(char32_t c);

}  // namespace unicode_detail

// ASCII letters and "_", or a non-ASCII letter, currency sign, most other
// symbols (So) and the mathematical symbols Julia uses as names (∂, ∇, ∞, ...).
inline bool is_identifier_start(char32_t c) {
  return c < 0x80 ? unicode_detail::ASCII_IDENTIFIER_START[c] : unicode_detail::is_identifier_start_non_ascii(c);
}

// The start set plus ASCII digits and "!", combining marks, digits,
// connector punctuation, modifier symbols, other numbers and primes.
inline bool is_identifier_char(char32_t c) {
  return c < 0x80 ? unicode_detail::ASCII_IDENTIFIER_CHAR[c] : unicode_detail::is_identifier_char_non_ascii(c);
}

// The precedence class of a single-character Unicode operator: one of the
// token kinds UNICODE_ASSIGN_OP .. UNICODE_POWER_OP, or none for a character
// outside the operator table (U+2212 and the middle dots are handled by the
// lexer before this lookup and are not in the table).
std::optional<TokenKind> unicode_operator_class(char32_t c);

// Superscripts, subscripts, modifier letters and primes that may trail an
// operator and become part of its token. No ASCII character is one.
bool is_operator_suffix(char32_t c);

// Whether any character of `text` is an operator-suffix character; tells a
// suffixed operator token such as "+₁" from the bare one. Invalid UTF-8
// bytes count as no character.
bool has_operator_suffix(std::string_view text);

}  // namespace quelm::syntax
