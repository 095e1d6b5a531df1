#pragma once
// The inline parser and the scanners the block parser shares with it.

#include <cstdint>
#include <optional>
#include <string_view>

#include "markup/grammar/doc_parser.hpp"

namespace quelm::syntax::markup {

// Appends the inline elements of text[start, end) to the open node; nothing
// when start is not below end.
void parse_doc_inlines(DocParser& parser, uint32_t start, uint32_t end);

// The position of the `close` byte that matches at depth 0, scanning from
// `start` to `limit`; a backslash and the character after it are skipped
// together.
std::optional<uint32_t> find_matching_bracket(std::string_view text, uint32_t start, uint32_t limit, char open,
                                              char close);

// Where an interpolation that starts at the `$` at `dollar` ends (before `limit`).
std::optional<uint32_t> interpolation_end(std::string_view text, uint32_t dollar, uint32_t limit);

// Whether every character of a footnote label is a letter, a digit or "_"
// (Unicode letters and numbers count); the empty label is one.
bool is_footnote_label(std::string_view label);

}  // namespace quelm::syntax::markup
