/*
 * Puts text edits in document order and writes edits grouped by document as JSON; the writer keeps
 * the order it is given, so sorting must come first where it matters.
 */
#include "protocol/workspace_edit.hpp"

#include <algorithm>

namespace quelm::protocol {

using nlohmann::json;

void sort_and_drop_equal_starts(std::vector<TextEdit>& edits) {
  auto start_less = [](const TextEdit& a, const TextEdit& b) {
    if (a.range.start.line != b.range.start.line) return a.range.start.line < b.range.start.line;
    return a.range.start.character < b.range.start.character;
  };
  // Stability decides which edit survives: starts 3:4 (A), 1:0 (B), 3:4 (C) become B, A, and C
  // goes even if its end or text differs.
  std::stable_sort(edits.begin(), edits.end(), start_less);
  auto same_start = [](const TextEdit& a, const TextEdit& b) { return a.range.start == b.range.start; };
  edits.erase(std::unique(edits.begin(), edits.end(), same_start), edits.end());
}

json workspace_edit_json(const WorkspaceEdit& edit) {
  json changes = json::object();
  // A URI listed twice keeps only its last edits.
  for (const DocumentEdits& document : edit.changes) changes[document.uri] = text_edits_json(document.edits);
  return {{"changes", std::move(changes)}};
}

}  // namespace quelm::protocol
