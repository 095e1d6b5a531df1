/*
 * Converts byte offsets to client positions through the line index and narrows line and character
 * to 32 bits. The two ends of a range are converted independently, and their order is not checked.
 */
#include "protocol/lsp_position.hpp"

namespace quelm::protocol {

LspPosition lsp_position(const text::LineIndex& index, size_t offset, text::PositionEncoding encoding) {
  text::LinePosition at = text::offset_to_position(index, offset, encoding);
  return {static_cast<uint32_t>(at.line), static_cast<uint32_t>(at.character)};
}

LspRange lsp_range(const text::LineIndex& index, size_t start, size_t end, text::PositionEncoding encoding) {
  return {lsp_position(index, start, encoding), lsp_position(index, end, encoding)};
}

}  // namespace quelm::protocol
