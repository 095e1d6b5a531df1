#pragma once
// Byte classes and small scans over the lines of a docstring text, shared by
// the block recognisers and builders.

#include <cstdint>
#include <string_view>

#include "markup/grammar/doc_parser.hpp"

namespace quelm::syntax::markup {

// Space, tab, line feed, form feed and carriage return.
inline bool is_whitespace_byte(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\f' || c == '\r'; }
inline bool is_space_or_tab(char c) { return c == ' ' || c == '\t'; }

// The first position from `at` (up to `end`) that is not a space.
inline uint32_t skip_spaces(std::string_view text, uint32_t at, uint32_t end) {
  while (at < end && text[at] == ' ') ++at;
  return at;
}

inline uint32_t skip_spaces_tabs(std::string_view text, uint32_t at, uint32_t end) {
  while (at < end && is_space_or_tab(text[at])) ++at;
  return at;
}

inline uint32_t skip_whitespace_bytes(std::string_view text, uint32_t at, uint32_t end) {
  while (at < end && is_whitespace_byte(text[at])) ++at;
  return at;
}

// The end of the run of `byte` that starts at `at`.
inline uint32_t run_end(std::string_view text, uint32_t at, uint32_t end, char byte) {
  while (at < end && text[at] == byte) ++at;
  return at;
}

inline uint32_t leading_spaces(std::string_view text, const DocLine& line) {
  return skip_spaces(text, line.start, line.content_end) - line.start;
}

// Only spaces and tabs count: a line of U+00A0 is not blank.
inline bool is_blank(std::string_view text, const DocLine& line) {
  return skip_spaces_tabs(text, line.start, line.content_end) == line.content_end;
}

// A range of the text, half-open.
struct Span {
  uint32_t start;
  uint32_t end;
  bool empty() const { return start == end; }
  friend bool operator==(const Span&, const Span&) = default;
};

// The range without Unicode white space at either end.
Span trim_unicode_white_space(std::string_view text, Span span);

}  // namespace quelm::syntax::markup
