#pragma once
// The inline parser's pieces, shared by its loop and its constructs.

#include <cstdint>
#include <optional>
#include <string_view>

#include "markup/grammar/doc_parser.hpp"
#include "markup/grammar/inline_tables.hpp"

namespace quelm::syntax::markup {

// Emphasis, strong emphasis and links hold parsed content; one nested deeper
// than this fails and stays text, which bounds the recursion (and the
// tree's depth) for texts such as "[[[[…a](b)…](b)](b)".
inline constexpr uint32_t MAX_INLINE_NESTING = 1000;

struct InlineContext {
  DocParser& parser;
  InlineTables& tables;
  std::string_view text;
};

// The inline elements of text[start, end), inside `depth` open nodes that
// hold parsed content.
void parse_inline_range(InlineContext& context, uint32_t start, uint32_t end, uint32_t depth);

// The construct that starts at the trigger byte at `position`: appended, and
// its end given. When it fails nothing is appended.
std::optional<uint32_t> parse_inline_construct(InlineContext& context, uint32_t position, uint32_t end, uint32_t depth);

}  // namespace quelm::syntax::markup
