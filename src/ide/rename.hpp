#pragma once
// Renaming the name under the cursor with every occurrence that means the
// same thing: here the file's own bindings, read off its semantic model;
// the workspace-wide road (a global of a workspace package) is the rename
// job's, over the workspace reference index.
//
// The name under the cursor is the first reference whose range holds the
// offset (both ends count), else the first binding that does. An unresolved
// reference names nothing, and neither do two kinds of binding whose uses
// the model does not see, so renaming them would break the code silently:
//
//   struct P; a; end; p.a        field `a`: `p.a` is no reference of it
//   h(; kw = 1) = kw; h(kw = 2)  keyword `kw`: the call's `kw` is no reference

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "common/result.hpp"
#include "protocol/edits.hpp"
#include "protocol/lsp_position.hpp"
#include "semantic/model.hpp"
#include "text/line_index.hpp"

namespace quelm::ide {

// None when `new_name` (as given, not trimmed) is one identifier as the
// lexer reads it, not made of underscores only; else the message
// "`{new_name}` is not a valid identifier". Keywords (`end`, `true`), the
// operator words `in` and `isa`, operators and macro names are refused,
// `x′` and `∇f` accepted.
std::optional<std::string> validate_identifier(std::string_view new_name);

// The reference or binding under the cursor: its range, and the binding it
// names (none for an unresolved reference).
struct NameUnderCursor {
  uint32_t start = 0;
  uint32_t end = 0;
  std::optional<semantic::BindingId> binding;
};
std::optional<NameUnderCursor> name_under_cursor(const semantic::SemanticModel& model, uint32_t offset);

// Whether renaming a binding of the kind would miss some of its uses.
bool rename_misses_uses(semantic::BindingKind kind);

// The renamable binding under the cursor, or none.
std::optional<semantic::BindingId> binding_to_rename(const semantic::SemanticModel& model, uint32_t offset);

// The binding's range and every reference resolved to it, each replaced by
// `new_name`: one document's edits, sorted, no two at one start. None when
// the cursor names no renamable binding.
std::optional<protocol::WorkspaceEdit> rename_edits(const semantic::SemanticModel& model, const std::string& uri,
                                                    const text::LineIndex& index, uint32_t offset,
                                                    const std::string& new_name, text::PositionEncoding encoding);

// The check's message, or rename_edits on the text's own model.
Result<std::optional<protocol::WorkspaceEdit>> rename_in_text(const std::string& uri, std::string_view text,
                                                              protocol::LspPosition position,
                                                              const std::string& new_name,
                                                              text::PositionEncoding encoding);

// The range prepareRename answers in a file's model: the name under the
// cursor when it names a renamable binding; with a workspace symbol under
// the cursor (`workspace_symbol`), also an unresolved reference's range.
std::optional<std::pair<uint32_t, uint32_t>> prepare_rename_range(const semantic::SemanticModel& model, uint32_t offset,
                                                                  bool workspace_symbol);

std::optional<protocol::LspRange> prepare_rename_in_text(std::string_view text, protocol::LspPosition position,
                                                         text::PositionEncoding encoding);

}  // namespace quelm::ide
