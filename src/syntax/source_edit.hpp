#pragma once
// Source edits: one change from an old text to a new one, as the byte range
// of the old text that was replaced and the text that took its place. They
// know no syntax, only UTF-8.
//
// An edit log is a list of edits kept by a caller for one text: the first in
// the coordinates of the text last parsed, each further one in those of the
// text the edits before it produce. Applied in order to the last parsed text,
// a faithful log gives the current text; the reparse checks that before it
// trusts one.

#include <cstdint>
#include <string>
#include <string_view>

namespace quelm::syntax {

struct SourceEdit {
  uint64_t start = 0;  // old-text offset of the first replaced byte
  uint64_t end = 0;    // one past the last replaced byte; start == end inserts
  std::string text;    // what replaces [start, end); empty deletes

  friend bool operator==(const SourceEdit&, const SourceEdit&) = default;
};

// The length change: the inserted length minus the replaced length, in
// wrapping 64-bit arithmetic read as signed. An old offset at or after `end`
// moves by it.
inline int64_t edit_delta(const SourceEdit& edit) {
  return static_cast<int64_t>(edit.text.size() - (edit.end - edit.start));
}

// Whether `offset` is 0, the text's length, or inside the text on a byte that
// is not a UTF-8 continuation byte.
bool is_char_boundary(std::string_view text, uint64_t offset);

// Whether the edit fits the text: start <= end <= length, both on character
// boundaries. An edit that does not fit is never applied.
bool edit_fits(const SourceEdit& edit, std::string_view text);

// The one edit that turns `old_text` into `new_text`: the longest common
// prefix, then the longest common suffix that does not overlap it, both cut
// back to whole characters. Where a change could sit in several places it
// starts as late as possible ("aa" to "aaa" inserts "a" at 2). Always fits
// `old_text`.
SourceEdit text_edit_between(std::string_view old_text, std::string_view new_text);

// The text with the edit applied; the edit must fit it (a broken invariant
// otherwise).
std::string apply_source_edit(const SourceEdit& edit, std::string_view text);

}  // namespace quelm::syntax
