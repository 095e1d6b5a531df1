#pragma once
// The edits that format a document or a range of it, in the client's
// positions: one edit per changed run of lines, so that the cursor, folds
// and marks on the lines formatting leaves alone stay where they are; one
// edit over the whole text (or the whole formatted range) when the changed
// runs are many and large. Pure functions of the text, its line index, the
// formatted text and the encoding.
//
// Every edit range starts and ends at the start of a line of the diff (or
// at the end of the old text), so line endings travel with their lines: a
// deletion has an empty new text, an insertion an empty range at the start
// of the line the new lines go before.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "formatter/format_error.hpp"
#include "formatter/options.hpp"
#include "formatter/range.hpp"
#include "protocol/edits.hpp"
#include "protocol/lsp_position.hpp"
#include "syntax/parse.hpp"
#include "syntax/syntax_tree.hpp"
#include "text/line_index.hpp"

namespace quelm::ide {

// The start offset of each line within the lines joined, then their total
// length: lines.size() + 1 entries.
std::vector<uint64_t> line_offsets(std::span<const std::string_view> lines);

// One edit per changed run of lines between `old_text`, which starts at
// byte `base` of the text of `index`, and `new_text`; [] when they are
// equal. None when two or more runs together replace more than half of
// `old_text`'s bytes: one replacement serves the client better. A single
// run is always given as its edit.
std::optional<std::vector<protocol::TextEdit>> format_text_for_lsp(const text::LineIndex& index, uint64_t base,
                                                                   std::string_view old_text, std::string_view new_text,
                                                                   text::PositionEncoding encoding);

// The edits from the text of `index` to `formatted`: [] when they are equal,
// else the line edits, else one edit of the whole text.
std::vector<protocol::TextEdit> format_document_edits(const text::LineIndex& index, std::string formatted,
                                                      text::PositionEncoding encoding);

// The edits that put a range result in place: [] when its source already
// reads so, else the line edits over its source, else (many large runs) one
// edit from its first changed line to its last; one edit of all of it when
// the source does not lie on the text's characters. When
// the result lays out more lines than its target, only the target's lines
// change, each line paired with its new form by its words.
std::vector<protocol::TextEdit> range_format_edits(const text::LineIndex& index, format::RangeFormat result,
                                                   text::PositionEncoding encoding);

// The client's range as byte offsets of the text, the smaller first:
// positions past a line's content or past the last line are clamped.
syntax::TextRange lsp_range_to_offsets(const text::LineIndex& index, const protocol::LspRange& range,
                                       text::PositionEncoding encoding);

// The edits of a range formatting on a parse of the text of `index`: []
// when no statement is reached or it is formatted, the formatter's error
// when it fails.
Expected<std::vector<protocol::TextEdit>, format::FormatError> format_tree_range_edits(
    const text::LineIndex& index, const syntax::ParseResult& parse, const protocol::LspRange& range,
    const format::FormatOptions& options, text::PositionEncoding encoding);

// The same on a fresh parse of the text; none when the formatter fails.
std::optional<std::vector<protocol::TextEdit>> format_range(const text::LineIndex& index,
                                                            const protocol::LspRange& range,
                                                            const format::FormatOptions& options,
                                                            text::PositionEncoding encoding);

}  // namespace quelm::ide
