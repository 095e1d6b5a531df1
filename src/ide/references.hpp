#pragma once
// References and highlights of the name under the cursor. A global of a
// workspace package is found across the workspace through the database's
// reference index; any other name in its own file, through the bindings of
// the file's model. Highlights never leave the file: a name the file does
// not bind is highlighted where the file's occurrences of its workspace
// global stand. Offsets are bytes;
// positions are made at the end, in the client's encoding.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string_view>
#include <vector>

#include "db/database.hpp"
#include "db/workspace_references.hpp"
#include "protocol/lsp_position.hpp"
#include "semantic/model.hpp"
#include "text/line_index.hpp"

namespace quelm::ide {

// The workspace identity of the global name under the cursor (both ends of
// a range hold it): the first reference there decides, else a name that a
// package module's import, qualified name or export list writes there, else
// the first binding. None in a file that neither a workspace package owns
// nor a workspace script includes, and for local names.
std::optional<db::WorkspaceSymbolKey> symbol_at_offset(const db::DbSnapshot& snapshot,
                                                       const std::filesystem::path& path,
                                                       const semantic::SemanticModel& model, uint32_t offset);

struct WorkspaceLocation {
  protocol::LspLocation location;
  bool declaration = false;
  bool write = false;
};

// Every occurrence of the symbol in the workspace files, with the texts the
// database holds, sorted by URI (bytewise), then position.
std::vector<WorkspaceLocation> workspace_reference_locations(const db::DbSnapshot& snapshot,
                                                             const db::WorkspaceSymbolKey& key,
                                                             text::PositionEncoding encoding);

// The binding under the cursor and the references the model bound to it,
// sorted by position; the binding first among equals when asked for. None
// when no binding is there or the reference there is unresolved.
std::optional<std::vector<protocol::LspLocation>> file_references(const semantic::SemanticModel& model,
                                                                  std::string_view uri, const text::LineIndex& index,
                                                                  uint32_t offset, text::PositionEncoding encoding,
                                                                  bool include_declaration);
std::optional<std::vector<protocol::LspLocation>> file_references_in_text(std::string_view uri, std::string_view text,
                                                                          protocol::LspPosition position,
                                                                          text::PositionEncoding encoding,
                                                                          bool include_declaration);

enum class HighlightKind : uint8_t { Text = 1, Read = 2, Write = 3 };

struct DocumentHighlight {
  protocol::LspRange range;
  HighlightKind kind = HighlightKind::Read;
};

// The binding as a write, each reference bound to it as a write when it
// assigns or defines, else as a read; sorted by position.
std::optional<std::vector<DocumentHighlight>> document_highlights(const semantic::SemanticModel& model,
                                                                  const text::LineIndex& index, uint32_t offset,
                                                                  text::PositionEncoding encoding);
// The file's occurrences of a workspace global, as its reference index holds
// them: definitions and assignments as writes, other uses as reads; none
// when the file has none.
std::optional<std::vector<DocumentHighlight>> symbol_highlights(const db::DbSnapshot& snapshot, db::SourceFile file,
                                                                const db::WorkspaceSymbolKey& key,
                                                                const text::LineIndex& index,
                                                                text::PositionEncoding encoding);
std::optional<std::vector<DocumentHighlight>> document_highlights_in_text(std::string_view text,
                                                                          protocol::LspPosition position,
                                                                          text::PositionEncoding encoding);

}  // namespace quelm::ide
