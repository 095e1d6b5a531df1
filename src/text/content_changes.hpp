#pragma once
// A client's list of content changes applied to a document buffer, all or
// nothing, with the byte edits that let the parsed document be reparsed
// incrementally.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "common/result.hpp"
#include "text/line_index.hpp"
#include "text/text_buffer.hpp"

namespace quelm::text {

// Positions in the negotiated encoding; start and end are 0-based.
struct ChangeRange {
  uint32_t start_line = 0;
  uint32_t start_character = 0;
  uint32_t end_line = 0;
  uint32_t end_character = 0;
};

// One content change of a didChange notification. Without a range the text
// replaces the whole document. The protocol's "rangeLength" is never read.
struct ContentChange {
  std::string text;
  std::optional<ChangeRange> range;
  std::optional<uint32_t> range_length;
};

// One replaced byte range, in the text as it was just before this edit; a list
// of them applies in order. The syntax library's source edits have this shape.
struct ByteEdit {
  uint64_t start = 0;
  uint64_t end = 0;
  std::string text;
  friend bool operator==(const ByteEdit&, const ByteEdit&) = default;
};

// Texts stay below 4 GiB: tree offsets are 32-bit.
inline constexpr uint64_t MAX_BUFFER_BYTES = uint64_t{1} << 32;

// Applies the changes in order, each range converted (clamping) against the
// text its predecessors produced. Gives the byte edits in the order applied, or
// none when a change replaced the whole text (changes before the last such one
// are skipped unread). A range that ends before it starts, or a result of
// MAX_BUFFER_BYTES or more, refuses the whole list and leaves the buffer as it
// was.
Result<std::optional<std::vector<ByteEdit>>> apply_content_changes(TextBuffer& buffer,
                                                                   std::vector<ContentChange> changes,
                                                                   PositionEncoding encoding);

}  // namespace quelm::text
