#pragma once
// Line starts of a text and the conversions between UTF-8 byte offsets and
// line/character positions: 0-based, in UTF-8 bytes or UTF-16 code units, for
// the language-server boundary; 1-based line and column (in Unicode scalar
// values) for human-readable output.
//
// A line starts at offset 0 and after every "\n"; a lone "\r" is an ordinary
// character. A line's content excludes its "\n" and the "\r"s right before it.
// The conversions clamp offsets beyond the text and positions beyond a line or
// beyond the last line; a byte offset handed to them must lie on a character
// boundary (anything else is a broken invariant).

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

namespace quelm::text {

// Chosen once by the language server: UTF-8 when the client offers it.
enum class PositionEncoding : uint8_t { Utf8 = 0, Utf16 = 1 };

struct LinePosition {
  size_t line = 0;
  size_t character = 0;
  friend bool operator==(const LinePosition&, const LinePosition&) = default;
};

struct LineColumn {
  size_t line = 1;
  size_t column = 1;
  friend bool operator==(const LineColumn&, const LineColumn&) = default;
};

std::vector<size_t> compute_line_starts(std::string_view text);

// Borrows its text; the line starts are its own, or those that another record
// keeps up to date for the same text (that record must outlive the index).
class LineIndex {
 public:
  explicit LineIndex(std::string_view text);
  LineIndex(std::string_view text, const std::vector<size_t>& shared_line_starts);

  LineIndex(const LineIndex& other);
  LineIndex& operator=(const LineIndex& other);
  // An index over its own starts points at them, so moves re-point it.
  LineIndex(LineIndex&& other) noexcept;
  LineIndex& operator=(LineIndex&& other) noexcept;

  std::string_view text() const { return text_; }
  std::span<const size_t> line_starts() const { return *starts_; }
  size_t line_count() const { return starts_->size(); }

  // The line that holds `offset` (clamped to the text): an offset equal to a
  // line start belongs to the line that starts there.
  size_t line_of(size_t offset) const;
  // The line's content: its span without the "\n" and the "\r"s before it.
  std::string_view line_content(size_t line) const;

 private:
  std::string_view text_;
  std::vector<size_t> own_;
  const std::vector<size_t>* starts_;
};

LinePosition offset_to_position(const LineIndex& index, size_t offset, PositionEncoding encoding);
size_t position_to_offset(const LineIndex& index, uint32_t line, uint32_t character, PositionEncoding encoding);
LineColumn offset_to_line_col(const LineIndex& index, size_t offset);

}  // namespace quelm::text
