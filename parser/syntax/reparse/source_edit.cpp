/*
 * Finds the one replaced byte range that turns one text into another, checks that an edit fits a
 * text, and applies it. Both ends of an edit must lie on UTF-8 character boundaries of the text it
 * changes. text_edit_between shrinks its result to such boundaries, so its edit passes the check
 * that apply_source_edit makes first on that old text.
 */
#include "syntax/source_edit.hpp"

#include <algorithm>

#include "common/invariant.hpp"

namespace quelm::syntax {

namespace {

// Continuation bytes 0x80 to 0xBF are -128 to -65 as signed char, so one comparison finds them;
// 0xC3 is -61 and starts a character.
bool is_continuation_byte(char byte) { return static_cast<signed char>(byte) < -64; }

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
  size_t prefix =
      std::mismatch(old_text.begin(), old_text.begin() + shorter, new_text.begin()).first - old_text.begin();
  // The first `prefix` bytes agree, so a boundary of the old text is one of
  // the new text too.
  while (prefix > 0 && !is_char_boundary(old_text, prefix)) --prefix;

  // The suffix must not overlap the prefix: from "aa" to "aaa" the prefix is 2 and the room 0,
  // which gives an insertion of "a" at offset 2.
  size_t room = shorter - prefix;
  size_t suffix =
      std::mismatch(old_text.rbegin(), old_text.rbegin() + room, new_text.rbegin()).first - old_text.rbegin();
  // After the prefix the texts may differ, so each side's cut is checked.
  while (suffix > 0 && (!is_char_boundary(old_text, old_text.size() - suffix) ||
                        !is_char_boundary(new_text, new_text.size() - suffix)))
    --suffix;

  return SourceEdit{prefix, old_text.size() - suffix,
                    std::string(new_text.substr(prefix, new_text.size() - suffix - prefix))};
}

std::string apply_source_edit(const SourceEdit& edit, std::string_view text) {
  // The size arithmetic and the substr calls below rely on start <= end <= size.
  require(edit_fits(edit, text), "applied an edit that does not fit its text");
  std::string result;
  result.reserve(text.size() - (edit.end - edit.start) + edit.text.size());
  result.append(text.substr(0, edit.start));
  result.append(edit.text);
  result.append(text.substr(edit.end));
  return result;
}

}  // namespace quelm::syntax
