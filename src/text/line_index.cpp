/*
 * Finds where the lines of a text begin and converts between byte offsets and line positions. A
 * sorted list of line starts, held by the index or borrowed from another record, tells which line
 * holds an offset by binary search. The conversions then walk that one line, counting bytes,
 * UTF-16 units or characters. Offsets are clamped to the text before their character boundary is
 * checked.
 */
#include "text/line_index.hpp"

#include <algorithm>
#include <cstring>

#include "common/invariant.hpp"
#include "common/utf8.hpp"

namespace quelm::text {
namespace {

// Units of one character whose first byte is `lead`: UTF-16 code units, or
// bytes under UTF-8.
size_t char_units(unsigned char lead, size_t bytes, PositionEncoding encoding) {
  if (encoding == PositionEncoding::Utf8) return bytes;
  // A lead byte from 0xF0 upward starts a four-byte character, which UTF-16 writes as a surrogate
  // pair.
  return lead >= 0xF0 ? 2 : 1;
}

void require_boundary(std::string_view text, size_t offset) {
  require(utf8::is_char_boundary(text, offset), "offset lies inside a UTF-8 character");
}

// Counts characters from `begin` to `end`; under UTF-16 a character from
// U+10000 upward counts twice.
size_t count_units(std::string_view text, size_t begin, size_t end, PositionEncoding encoding) {
  if (encoding == PositionEncoding::Utf8) return end - begin;
  size_t units = 0;
  for (size_t i = begin; i < end; ++i) {
    auto byte = static_cast<unsigned char>(text[i]);
    // Continuation bytes add nothing, so a character counts once, at its lead byte: "a" followed
    // by U+1F600 is 5 bytes but 1 + 2 = 3 units.
    if (!utf8::is_continuation(byte)) units += byte >= 0xF0 ? 2 : 1;
  }
  return units;
}

}  // namespace

// The result is never empty and strictly ascending, which the binary search in line_of relies on.
// What follows the last "\n" is a line even when empty: "a\n" gives {0, 2} and "" gives {0}.
std::vector<size_t> compute_line_starts(std::string_view text) {
  std::vector<size_t> starts;
  starts.reserve(text.size() / 40 + 1);
  starts.push_back(0);
  const char* begin = text.data();
  const char* end = begin + text.size();
  for (const char* at = begin; at < end;) {
    const void* found = std::memchr(at, '\n', static_cast<size_t>(end - at));
    if (!found) break;
    at = static_cast<const char*>(found) + 1;
    starts.push_back(static_cast<size_t>(at - begin));
  }
  return starts;
}

LineIndex::LineIndex(std::string_view text) : text_(text), own_(compute_line_starts(text)), starts_(&own_) {}

LineIndex::LineIndex(std::string_view text, const std::vector<size_t>& shared_line_starts)
    : text_(text), starts_(&shared_line_starts) {
  // Only the first and last entries are checked; keeping the others ascending and in step with the
  // text is up to the caller.
  require(!shared_line_starts.empty() && shared_line_starts.front() == 0 && shared_line_starts.back() <= text.size(),
          "line starts describe the text");
}

// Copying `starts_` unchanged would leave the copy pointing into `other`, and dangling once that
// is gone. An index over shared starts goes on sharing them.
LineIndex::LineIndex(const LineIndex& other)
    : text_(other.text_), own_(other.own_), starts_(other.starts_ == &other.own_ ? &own_ : other.starts_) {}

LineIndex& LineIndex::operator=(const LineIndex& other) {
  if (this != &other) {
    text_ = other.text_;
    own_ = other.own_;
    starts_ = other.starts_ == &other.own_ ? &own_ : other.starts_;
  }
  return *this;
}

LineIndex::LineIndex(LineIndex&& other) noexcept
    : text_(other.text_), own_(std::move(other.own_)), starts_(other.starts_ == &other.own_ ? &own_ : other.starts_) {}

LineIndex& LineIndex::operator=(LineIndex&& other) noexcept {
  if (this != &other) {
    text_ = other.text_;
    // Moving the vector leaves the address of `other.own_` as it was, so the next line can still
    // tell own starts from shared ones.
    own_ = std::move(other.own_);
    starts_ = other.starts_ == &other.own_ ? &own_ : other.starts_;
  }
  return *this;
}

size_t LineIndex::line_of(size_t offset) const {
  offset = std::min(offset, text_.size());
  const std::vector<size_t>& starts = *starts_;
  // The last start at or before the offset.
  auto after = std::upper_bound(starts.begin(), starts.end(), offset);
  return static_cast<size_t>(after - starts.begin()) - 1;
}

std::string_view LineIndex::line_content(size_t line) const {
  const std::vector<size_t>& starts = *starts_;
  require(line < starts.size(), "line lies in the text");
  size_t start = starts[line];
  size_t end = line + 1 < starts.size() ? starts[line + 1] : text_.size();
  require(start <= end && end <= text_.size(), "line starts describe the text");
  std::string_view content = text_.substr(start, end - start);
  if (content.ends_with('\n')) content.remove_suffix(1);
  while (content.ends_with('\r')) content.remove_suffix(1);
  return content;
}

LinePosition offset_to_position(const LineIndex& index, size_t offset, PositionEncoding encoding) {
  std::string_view text = index.text();
  offset = std::min(offset, text.size());
  require_boundary(text, offset);
  size_t line = index.line_of(offset);
  size_t start = index.line_starts()[line];
  return {line, count_units(text, start, offset, encoding)};
}

size_t position_to_offset(const LineIndex& index, uint32_t line, uint32_t character, PositionEncoding encoding) {
  std::string_view text = index.text();
  if (line >= index.line_count()) return text.size();
  size_t start = index.line_starts()[line];
  std::string_view content = index.line_content(line);
  size_t consumed = 0;
  size_t walked = 0;
  while (walked < content.size()) {
    // A `character` that falls inside a surrogate pair moves on to the end of that character: with
    // a four-byte character at the start of the line, `character` 1 returns only once `consumed`
    // is 2 and `walked` is 4.
    if (consumed >= character) return start + walked;
    size_t bytes = utf8::char_length_or_one(content, walked);
    consumed += char_units(static_cast<unsigned char>(content[walked]), bytes, encoding);
    walked += bytes;
  }
  return start + content.size();
}

LineColumn offset_to_line_col(const LineIndex& index, size_t offset) {
  std::string_view text = index.text();
  offset = std::min(offset, text.size());
  require_boundary(text, offset);
  size_t line = index.line_of(offset);
  size_t start = index.line_starts()[line];
  size_t scalars = 0;
  for (size_t i = start; i < offset; ++i) scalars += utf8::is_continuation(static_cast<unsigned char>(text[i])) ? 0 : 1;
  return {line + 1, scalars + 1};
}

}  // namespace quelm::text
