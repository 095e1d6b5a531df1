#include "text/text_buffer.hpp"

#include <algorithm>
#include <utility>

#include "common/invariant.hpp"
#include "common/utf8.hpp"

namespace quelm::text {

TextBuffer::TextBuffer(std::string text)
    : text_(std::make_shared<const std::string>(std::move(text))), line_starts_(compute_line_starts(*text_)) {}

void TextBuffer::replace_text(std::string text) {
  text_ = std::make_shared<const std::string>(std::move(text));
  line_starts_ = compute_line_starts(*text_);
}

void apply_text_edit(TextBuffer& buffer, size_t start, size_t end, std::string_view inserted) {
  std::string_view old = buffer.text();
  require(start <= end && end <= old.size(), "an edit lies in its text");
  require(utf8::is_char_boundary(old, start) && utf8::is_char_boundary(old, end),
          "an edit cuts its text on character boundaries");
  update_line_starts(buffer.line_starts_, start, end, inserted);
  std::string next;
  next.reserve(old.size() - (end - start) + inserted.size());
  next.append(old.substr(0, start)).append(inserted).append(old.substr(end));
  buffer.text_ = std::make_shared<const std::string>(std::move(next));
}

void update_line_starts(std::vector<size_t>& starts, size_t start, size_t end, std::string_view inserted) {
  auto first_after_start = std::upper_bound(starts.begin(), starts.end(), start);
  auto first_after_end = std::upper_bound(first_after_start, starts.end(), end);
  // Wraps when text is removed; the sum is right modulo the word size.
  size_t delta = inserted.size() - (end - start);
  if (delta != 0)
    for (auto at = first_after_end; at != starts.end(); ++at) *at += delta;
  // A start equal to `end` follows a removed "\n".
  auto at = starts.erase(first_after_start, first_after_end);
  // The inserted text's own line starts, but its first, moved to `start`.
  std::vector<size_t> added = compute_line_starts(inserted);
  for (size_t& offset : added) offset += start;
  starts.insert(at, added.begin() + 1, added.end());
}

}  // namespace quelm::text
