#pragma once
// Character classes of Unicode text: White_Space (and trimming by it),
// printable characters, and characters that extend a grapheme. Bytes that are
// not valid UTF-8 belong to no class.

#include <cstddef>
#include <string_view>

namespace quelm::unicode {

bool is_white_space(char32_t code_point);

// The full lowercase form of a character, one to three characters written
// to `out`; returns how many. ASCII letters add 32, other characters below
// U+00C0 stay, the rest follow Unicode's lowercase mapping (U+0130 becomes
// "i" and a combining dot above).
size_t full_lowercase(char32_t code_point, char32_t out[3]);

// Not printable: general categories Cc, Cf, Cs, Co, Cn, Zl and Zp, and the
// spaces (Zs) other than the ASCII blank.
bool is_printable(char32_t code_point);

// Alphabetic, as far as a character can start a word: the letters (general
// categories L*), the letter numbers (Nl) and the circled and squared Latin
// letters. The combining marks that are Other_Alphabetic are left out: they
// only follow another character.
bool is_alphabetic(char32_t code_point);

// Alphabetic (as above) or numeric: the decimal digits (Nd), the letter
// numbers (Nl) and the other numbers (No), such as "²" and "½".
bool is_alphanumeric(char32_t code_point);

// Uppercase: the capital letters (Lu) and the Other_Uppercase symbols, the
// Roman numerals and the circled and squared capitals.
bool is_uppercase(char32_t code_point);

// Grapheme_Extend: combining marks and the like, which join the character
// before them ("e" followed by U+0301 shows as one "é").
bool extends_grapheme(char32_t code_point);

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

}  // namespace quelm::unicode
