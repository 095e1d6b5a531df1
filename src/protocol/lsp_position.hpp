#pragma once
// Places in a document as the client reads them: 0-based lines and
// characters in the negotiated encoding (UTF-8 bytes or UTF-16 code units),
// and the one conversion of the program's byte offsets into them.

#include <compare>
#include <cstddef>
#include <cstdint>
#include <string>

#include "text/line_index.hpp"

namespace quelm::protocol {

// Ordered as in the document: by line, then by character.
struct LspPosition {
  uint32_t line = 0;
  uint32_t character = 0;
  friend bool operator==(const LspPosition&, const LspPosition&) = default;
  friend auto operator<=>(const LspPosition&, const LspPosition&) = default;
};

struct LspRange {
  LspPosition start;
  LspPosition end;
  friend bool operator==(const LspRange&, const LspRange&) = default;
};

// A place in a document: its URI and a range in the negotiated encoding.
struct LspLocation {
  std::string uri;
  LspRange range;
  friend bool operator==(const LspLocation&, const LspLocation&) = default;
};

// The position of a byte offset, as text::offset_to_position finds it: an
// offset past the text is clamped to its end; one inside a character is a
// broken invariant.
LspPosition lsp_position(const text::LineIndex& index, size_t offset, text::PositionEncoding encoding);

// The range of the byte offsets [start, end).
LspRange lsp_range(const text::LineIndex& index, size_t start, size_t end, text::PositionEncoding encoding);

}  // namespace quelm::protocol
