#pragma once
// Texts written back with escapes: the debug form that tree dumps and
// messages show, names as message lines show them, and the string literals
// of JSON and TOML.

#include <cstdint>
#include <string>
#include <string_view>

namespace quelm {

// What a byte that is not part of valid UTF-8 becomes in the debug form.
enum class InvalidByte : uint8_t {
  // `\u{ff}`: the byte's value, for dumps that must show every byte.
  Escaped,
  // U+FFFD, as a lossy decoding shows it.
  Replaced,
};

// Appends `text` in its debug form, without quotes: `\\`, `\"`, `\t`, `\r`,
// `\n` and `\0` for those characters, `\u{hex}` (lower case, no leading
// zeros) for a character that is not printable or that extends a grapheme,
// every other character as it is. So "a'b\n" gives `a'b\n`, and "e"
// followed by U+0301 gives `e\u{301}`.
void append_debug_escaped(std::string& out, std::string_view text, InvalidByte invalid);

// `text` as a message line shows it, so that a name cannot steer the
// terminal (an escape sequence in a file name): tab, CR, LF and NUL as `\t`,
// `\r`, `\n` and `\0`, every other character that is not printable as
// `\u{hex}`, a byte that is not part of valid UTF-8 as U+FFFD, and the rest,
// quotes, backslashes and combining marks included, as it is. So "\x1b[31mx"
// gives `\u{1b}[31mx`.
std::string display_escaped(std::string_view text);

// The debug form in double quotes.
std::string debug_quoted(std::string_view text, InvalidByte invalid);

// The string literal syntaxes that `append_quoted_string` writes. Both escape
// `"`, `\`, LF, CR and tab by letter and every other control byte (and DEL)
// as \u followed by four hexadecimal digits; bytes from 0x80 up are kept.
enum class StringSyntax : uint8_t {
  // \b and \f by letter, lower-case hexadecimal: "\u001b".
  Json,
  // A TOML basic string, upper-case hexadecimal: "\u001B".
  TomlBasic,
};

// Appends `text` as a double-quoted string literal.
void append_quoted_string(std::string& out, std::string_view text, StringSyntax syntax);

}  // namespace quelm
