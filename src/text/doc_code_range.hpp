#pragma once
// Ranges given in the coordinates of a code block inside a docstring (the
// language server's positions in that code) taken back to the file.
//
// The code's own line index gives docstring offsets once the code's start in
// the docstring text is added; the docstring's map from text offsets to file
// ranges does the rest. The map is any type with the syntax library's
// `doc_range_to_file(start, end)`, which keeps this library free of the
// syntax tree.
//
//   docstring text "x\n```julia\nf(a)\n```\n", code "f(a)\n" starting at 11:
//   (0,2)..(0,3) is the code bytes 2..3, the text bytes 13..14, and then
//   whatever file bytes the map gives for them.

#include <cstdint>
#include <optional>
#include <utility>

#include "text/line_index.hpp"

namespace quelm::text {

struct LineRange {
  LinePosition start;
  LinePosition end;
};

template <class Map>
concept DocRangeMap = requires(const Map& map, uint32_t offset) {
  {map.doc_range_to_file(offset, offset)};
};

// The docstring offsets of `range` in the code that `code` indexes and that
// starts at `code_start` in the docstring text; none when a sum passes 32
// bits. The start must not come after the end (an invariant).
std::optional<std::pair<uint32_t, uint32_t>> code_range_to_doc_range(const LineIndex& code, LineRange range,
                                                                     uint32_t code_start, PositionEncoding encoding);

// The file range of `range`, or none when it overflows or the map does not
// take it back into the file.
template <DocRangeMap Map>
auto lsp_range_to_text_range(const LineIndex& code, LineRange range, uint32_t code_start, const Map& map,
                             PositionEncoding encoding) -> decltype(map.doc_range_to_file(0u, 0u)) {
  std::optional<std::pair<uint32_t, uint32_t>> doc = code_range_to_doc_range(code, range, code_start, encoding);
  if (!doc) return std::nullopt;
  return map.doc_range_to_file(doc->first, doc->second);
}

}  // namespace quelm::text
