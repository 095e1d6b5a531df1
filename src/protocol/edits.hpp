#pragma once
// The edits the client applies, as plain values: a text edit of one
// document, edits of several documents, and a code action that carries one.
// Their JSON is written by text_edit.hpp, workspace_edit.hpp and
// code_action.hpp.

#include <optional>
#include <string>
#include <vector>

#include "protocol/lsp_diagnostic.hpp"

namespace quelm::protocol {

struct TextEdit {
  LspRange range;
  std::string new_text;

  friend bool operator==(const TextEdit&, const TextEdit&) = default;
};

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

// A titled edit of one document, with the diagnostics it resolves.
struct CodeAction {
  std::string title;
  // "quickfix", "refactor.rewrite", ...
  std::string kind;
  // Written only when there are some.
  std::vector<LspDiagnostic> diagnostics;
  // The edit: "changes" maps this URI to these edits.
  std::string uri;
  std::vector<TextEdit> edits;
  // Written only when set.
  std::optional<bool> is_preferred;

  friend bool operator==(const CodeAction&, const CodeAction&) = default;
};

}  // namespace quelm::protocol
