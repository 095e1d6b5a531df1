#pragma once
// The edits that format a document or a range of it, in the client's
// positions. Pure functions of the text, its line index and the options.

#include <optional>
#include <vector>

#include "formatter/options.hpp"
#include "protocol/lsp_diagnostic.hpp"
#include "protocol/text_edit.hpp"
#include "text/line_index.hpp"

namespace quelm::server {

// One edit replacing the whole text with its formatted form; none when the
// text is already formatted. Fails (none outside) when the formatter does.
std::optional<std::vector<protocol::TextEdit>> document_format_edits(const text::LineIndex& index,
                                                                     const format::FormatOptions& options,
                                                                     text::PositionEncoding encoding);

// The statement lines the range reaches (its ends taken in either order),
// formatted as one edit over the source they replace; none when they are
// already formatted or no statement line is reached.
std::vector<protocol::TextEdit> range_format_edits(const text::LineIndex& index, const protocol::LspRange& range,
                                                   const format::FormatOptions& options,
                                                   text::PositionEncoding encoding);

}  // namespace quelm::server
