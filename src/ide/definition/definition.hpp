#pragma once
// Where the name under the cursor is defined: in the document itself, in
// the other files of its workspace package, in installed packages and in
// the Julia sources (the last two through the library index). Offsets are
// bytes; locations of the document use its own text, those of other files
// the texts on disk.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "db/database.hpp"
#include "ide/file_resolve_context.hpp"
#include "ide/workspace_methods.hpp"
#include "protocol/lsp_position.hpp"
#include "semantic/model.hpp"
#include "semantic/summary_includes.hpp"
#include "text/line_index.hpp"

namespace quelm::ide {

// What a definition search in one document works with.
struct DefinitionScope {
  const db::DbSnapshot& snapshot;
  const FileResolveContext& file;  // the model, the library and the file's package
  std::string_view uri;
  const text::LineIndex& index;
  text::PositionEncoding encoding = text::PositionEncoding::Utf16;
  // The database's file of the document when it holds the document's text:
  // its documentation index is then the database's, else the model's own.
  std::optional<db::SourceFile> documentation_source = std::nullopt;
};

protocol::LspLocation make_location(std::string_view uri, uint32_t start, uint32_t end, const text::LineIndex& index,
                                    text::PositionEncoding encoding);

// The binding's name and, for a function or macro, the name in each
// further method definition of the file; sorted by start, once each.
std::vector<protocol::LspLocation> binding_definition_locations(const semantic::SemanticModel& model,
                                                                std::string_view uri, semantic::BindingId binding,
                                                                const text::LineIndex& index,
                                                                text::PositionEncoding encoding);

// The definitions of a name the model does not bind, resolved at the offset.
std::vector<protocol::LspLocation> definition_targets(const DefinitionScope& scope, std::string_view name,
                                                      uint32_t offset, bool is_macro);

// The definitions of `s1. ... .sn`: the package's own methods added to it,
// and its definition in the package that s1 names (the context's own, or a
// library package); for a function of one of the `workspace` packages,
// every method the workspace defines for it.
std::vector<protocol::LspLocation> qualified_definition_targets(std::span<const semantic::Name> segments,
                                                                const db::DbSnapshot& snapshot,
                                                                const semantic::PackageSummary* package,
                                                                text::PositionEncoding encoding,
                                                                std::span<const PackageTree> workspace = {});

// Inside a docstring's text the answer comes from the docstring alone: the
// definitions of a name in a fenced Julia block (the block's own, taken back
// into the file, else the file's as at the documented item), of an `@ref`
// target (a documentation anchor of the file, else the target read as code),
// or the anchor or footnote a link names. None outside docstrings.
std::optional<std::vector<protocol::LspLocation>> docstring_definition(const DefinitionScope& scope, uint32_t offset);

// The definitions of what the cursor is on, the first rule that applies
// deciding: a docstring, a qualified name, a reference, a binding.
std::vector<protocol::LspLocation> goto_definition(const DefinitionScope& scope, uint32_t offset);

}  // namespace quelm::ide
