#pragma once
// Texts after a client applies a workspace edit, for the tests of rename and
// file renames: the edits of one document go from the last to the first,
// and any two that overlap fail the test.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "protocol/workspace_edit.hpp"
#include "text/line_index.hpp"

namespace quelm::edit_text {

inline std::string text_after_edits(const std::string& text, const std::vector<protocol::TextEdit>& edits,
                                    text::PositionEncoding encoding) {
  text::LineIndex index(text);
  auto offset = [&](const protocol::LspPosition& at) {
    return text::position_to_offset(index, at.line, at.character, encoding);
  };
  std::string out = text;
  size_t limit = text.size();
  for (auto edit = edits.rbegin(); edit != edits.rend(); ++edit) {
    size_t start = offset(edit->range.start);
    size_t end = offset(edit->range.end);
    EXPECT_LE(start, end);
    EXPECT_LE(end, limit) << "edits overlap or are out of order";
    out.replace(start, end - start, edit->new_text);
    limit = start;
  }
  return out;
}

// The edits of `uri`, none when the edit has no entry for it.
inline const std::vector<protocol::TextEdit>* edits_of(const protocol::WorkspaceEdit& edit, const std::string& uri) {
  for (const protocol::DocumentEdits& document : edit.changes) {
    if (document.uri == uri) return &document.edits;
  }
  return nullptr;
}

}  // namespace quelm::edit_text
