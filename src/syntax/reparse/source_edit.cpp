#include "syntax/source_edit.hpp"

#include <algorithm>
#include <cstddef>
#include <cstring>

#include "common/invariant.hpp"

namespace quelm::syntax {

namespace {

bool is_continuation_byte(char byte) { return static_cast<signed char>(byte) < -64; }

// Texts of a document differ by a keystroke: their common ends are compared a
// block at a time (a fixed-size memcmp compiles to a few vector compares),
// since a byte-by-byte scan costs more than the keystroke's whole reparse.
constexpr size_t BLOCK = 32;

// How many of the first `limit` bytes of `a` and `b` agree.
size_t common_prefix(const char* a, const char* b, size_t limit) {
  size_t i = 0;
  while (i + BLOCK <= limit && std::memcmp(a + i, b + i, BLOCK) == 0) i += BLOCK;
  while (i < limit && a[i] == b[i]) ++i;
  return i;
}

// How many of the last `limit` bytes before `a_end` and `b_end` agree.
size_t common_suffix(const char* a_end, const char* b_end, size_t limit) {
  size_t i = 0;
  while (i + BLOCK <= limit && std::memcmp(a_end - i - BLOCK, b_end - i - BLOCK, BLOCK) == 0) i += BLOCK;
  while (i < limit && a_end[-1 - static_cast<ptrdiff_t>(i)] == b_end[-1 - static_cast<ptrdiff_t>(i)]) ++i;
  return i;
}

}  // namespace

bool is_char_boundary(std::string_view text, uint64_t offset) {
  if (offset == 0 || offset == text.size()) return true;
  return offset < text.size() && !is_continuation_byte(text[offset]);
}

bool edit_fits(const SourceEdit& edit, std::string_view text) {
  return edit.start <= edit.end && edit.end <= text.size() && is_char_boundary(text, edit.start) &&
         is_char_boundary(text, edit.end);
}

SourceEdit text_edit_between(std::string_view old_text, std::string_view new_text) {
  size_t shorter = std::min(old_text.size(), new_text.size());
  size_t prefix = common_prefix(old_text.data(), new_text.data(), shorter);
  // The first `prefix` bytes agree, so a boundary of the old text is one of
  // the new text too.
  while (prefix > 0 && !is_char_boundary(old_text, prefix)) --prefix;

  size_t room = shorter - prefix;
  size_t suffix = common_suffix(old_text.data() + old_text.size(), new_text.data() + new_text.size(), room);
  // After the prefix the texts may differ, so each side's cut is checked.
  while (suffix > 0 && (!is_char_boundary(old_text, old_text.size() - suffix) ||
                        !is_char_boundary(new_text, new_text.size() - suffix)))
    --suffix;

  return SourceEdit{prefix, old_text.size() - suffix,
                    std::string(new_text.substr(prefix, new_text.size() - suffix - prefix))};
}

std::string apply_source_edit(const SourceEdit& edit, std::string_view text) {
  require(edit_fits(edit, text), "applied an edit that does not fit its text");
  std::string result;
  result.reserve(text.size() - (edit.end - edit.start) + edit.text.size());
  result.append(text.substr(0, edit.start));
  result.append(edit.text);
  result.append(text.substr(edit.end));
  return result;
}

}  // namespace quelm::syntax
