#pragma once
// An edit of several documents as the client applies it: only "changes",
// one list of text edits per document URI.

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "protocol/text_edit.hpp"

namespace quelm::protocol {

struct DocumentEdits {
  std::string uri;
  std::vector<TextEdit> edits;
  friend bool operator==(const DocumentEdits&, const DocumentEdits&) = default;
};

struct WorkspaceEdit {
  // In the order of the documents' paths; each URI once.
  std::vector<DocumentEdits> changes;
  friend bool operator==(const WorkspaceEdit&, const WorkspaceEdit&) = default;
};

// Sorts the edits stably by their start and drops each edit that starts
// where the one before it starts: two edits at one place would make the
// client reject the whole workspace edit, or apply both.
void sort_and_drop_equal_starts(std::vector<TextEdit>& edits);

// {"changes": {uri: edits}}.
nlohmann::json workspace_edit_json(const WorkspaceEdit& edit);

}  // namespace quelm::protocol
