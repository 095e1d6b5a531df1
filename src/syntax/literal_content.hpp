#pragma once
// What Julia finds wrong in the content of a character or string literal.
// The post-parse checks report it and the s-expression projection marks it,
// both from the judgements here, so that the two cannot disagree.
//
//   'a'  '\n'  'é'  '\xc3\xa9'     one character
//   '\xff'  '\xc0\x80'             one malformed character, which Julia allows
//   '\ud800'                       a surrogate, which Julia allows too
//   ''                             EmptyCharacter
//   'ab'  '\xff\xff'               CharacterTooLong
//   '\q'  "\q"  "\x"  "\400"       InvalidEscape
//   "\xff"                         nothing: a string may hold any bytes
//   "cost $5"  "$ x"  "a$"         a `$` that starts no interpolation
//   r"\q"  `\q`  var"\q"           nothing: these contents are not unescaped

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "syntax/syntax_tree.hpp"

namespace quelm::syntax {

enum class ContentFault : uint8_t {
  None,
  EmptyCharacter,    // ''
  CharacterTooLong,  // 'ab'
  InvalidEscape,     // '\q', "\q"
};

struct ContentVerdict {
  ContentFault fault = ContentFault::None;
  std::string_view escape;  // InvalidEscape: the escape as written, from its backslash
};

struct CharacterContent {
  ContentVerdict verdict;
  // Without a fault, the bytes of the one character: valid UTF-8, or a
  // malformed sequence that Julia still takes as one character ('\xff').
  std::string bytes;
};

// Decodes the content of a character literal, written between its quotes.
CharacterContent decode_character_content(std::string_view content);

// The content of a CHAR token that its closing quote ends ("'a'" gives "a");
// none for one that runs to the end of the text ("'a").
std::optional<std::string_view> closed_character_content(std::string_view token_text);

// The verdict on one STRING_CONTENT token of a string whose escapes are
// decoded: its first invalid escape.
ContentVerdict judge_string_content(std::string_view content);

// The offset of the first `$` at or after `from` that starts no
// interpolation ("cost $5", "$ x", "a$"), npos when there is none. The lexer
// leaves such a `$` in the content; an escaped one (\$) does not count.
size_t find_bare_dollar(std::string_view content, size_t from = 0);

// Whether a full parse reports anything about this content of a string
// whose escapes are decoded: an invalid escape or a bare `$`.
bool string_content_has_fault(std::string_view content);

// Whether the escapes of a STRING_CONTENT token are decoded: it lies in a
// string without prefix ("a\n", """a\n"""), not in a prefixed string
// (r"\d", var"\q"), nor in a command (`\q`), which get their text as written.
bool has_decoded_escapes(const SyntaxToken& content);

}  // namespace quelm::syntax
