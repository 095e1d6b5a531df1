#pragma once
// The text of one open document and its line starts, kept in step with every
// edit so that positions convert without rescanning the text.
//
// The text is immutable and shared by reference counting: an edit builds a new
// text and drops the buffer's reference to the old one, which stays valid for
// every snapshot that background work still holds.

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "text/line_index.hpp"

namespace quelm::text {

class TextBuffer {
 public:
  explicit TextBuffer(std::string text);

  std::string_view text() const { return *text_; }
  // A snapshot for background work: it keeps this text alive after later edits.
  std::shared_ptr<const std::string> shared_text() const { return text_; }
  const std::vector<size_t>& line_starts() const { return line_starts_; }
  // A view over the buffer's text and line starts; it must not outlive the
  // buffer's current text.
  LineIndex index() const { return LineIndex(*text_, line_starts_); }

  // Replaces the whole text and recomputes the line starts.
  void replace_text(std::string text);

 private:
  friend void apply_text_edit(TextBuffer& buffer, size_t start, size_t end, std::string_view inserted);

  std::shared_ptr<const std::string> text_;
  std::vector<size_t> line_starts_;
};

// Replaces the bytes from `start` to `end` of the buffer's text. The range
// must be ordered, lie in the text and cut it on character boundaries; anything
// else is a broken invariant.
void apply_text_edit(TextBuffer& buffer, size_t start, size_t end, std::string_view inserted);

// Brings line starts in step with replacing `start`..`end` (offsets in the old
// text) by `inserted`; the result equals compute_line_starts of the new text.
void update_line_starts(std::vector<size_t>& starts, size_t start, size_t end, std::string_view inserted);

}  // namespace quelm::text
