#include "server/format_edits.hpp"

#include <algorithm>

#include "formatter/format.hpp"
#include "formatter/range.hpp"
#include "syntax/parse.hpp"

namespace quelm::server {
namespace {

protocol::LspPosition client_position(const text::LineIndex& index, size_t offset, text::PositionEncoding encoding) {
  text::LinePosition position = text::offset_to_position(index, offset, encoding);
  return protocol::LspPosition{static_cast<uint32_t>(position.line), static_cast<uint32_t>(position.character)};
}

size_t byte_offset(const text::LineIndex& index, const protocol::LspPosition& position,
                   text::PositionEncoding encoding) {
  return text::position_to_offset(index, position.line, position.character, encoding);
}

}  // namespace

std::optional<std::vector<protocol::TextEdit>> document_format_edits(const text::LineIndex& index,
                                                                     const format::FormatOptions& options,
                                                                     text::PositionEncoding encoding) {
  std::string_view text = index.text();
  format::FormatResult formatted = format::format_source(text, options);
  if (!formatted) return std::nullopt;
  std::vector<protocol::TextEdit> edits;
  if (*formatted == text) return edits;
  protocol::LspRange whole{protocol::LspPosition{0, 0}, client_position(index, text.size(), encoding)};
  edits.push_back(protocol::TextEdit{whole, std::move(*formatted)});
  return edits;
}

std::vector<protocol::TextEdit> range_format_edits(const text::LineIndex& index, const protocol::LspRange& range,
                                                   const format::FormatOptions& options,
                                                   text::PositionEncoding encoding) {
  std::string_view text = index.text();
  size_t first = byte_offset(index, range.start, encoding);
  size_t second = byte_offset(index, range.end, encoding);
  syntax::ParseResult parse = syntax::parse_source(text);
  std::optional<format::RangeFormat> formatted =
      format::format_tree_range(parse.root, static_cast<uint32_t>(std::min(first, second)),
                                static_cast<uint32_t>(std::max(first, second)), options);
  std::vector<protocol::TextEdit> edits;
  if (!formatted) return edits;
  syntax::TextRange replaced = formatted->replaced;
  if (text.substr(replaced.start, replaced.end - replaced.start) == formatted->text) return edits;
  protocol::LspRange lines{client_position(index, replaced.start, encoding),
                           client_position(index, replaced.end, encoding)};
  edits.push_back(protocol::TextEdit{lines, std::move(formatted->text)});
  return edits;
}

}  // namespace quelm::server
