#pragma once
// Hover of a Julia document: the name under an offset (a dotted name, a
// reference or a binding's definition), what it stands for (a binding of
// the file, a declaration of the workspace package, an export of a library
// or of Base and Core), shown as its declaration in a Julia code block with
// its docstring, and the range of the name. Inside the Julia code of a
// docstring it answers for the code as if it were written in the file.
// Every range holds an offset at both ends, so a cursor just after a name
// still hovers it.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "db/library_lookups.hpp"
#include "protocol/lsp_position.hpp"
#include "semantic/library_lookup.hpp"
#include "semantic/model.hpp"
#include "syntax/syntax_tree.hpp"
#include "text/line_index.hpp"

namespace quelm::ide {

// Markdown and the range it covers, in offsets of the text the model was
// built from.
struct HoverText {
  std::string markdown;
  uint32_t start = 0;
  uint32_t end = 0;

  friend bool operator==(const HoverText&, const HoverText&) = default;
};

// What the client is sent: the Markdown and its range in the document.
struct HoverAnswer {
  std::string markdown;
  protocol::LspRange range;

  friend bool operator==(const HoverAnswer&, const HoverAnswer&) = default;
};

// The inputs every hover step shares: the model, the text it was built
// from, the library and the file's place in a workspace package (absent for
// a file no workspace package owns); the tree the model was built from
// renders the file's own types and functions where no package summary
// holds them.
struct HoverSource {
  const semantic::SemanticModel& model;
  std::string_view text;
  const semantic::LibraryLookup& library;
  const std::optional<db::FileModuleContext>& context;
  const syntax::SyntaxNode& root;
  // The text is a docstring's code: what it defines is its own, not the
  // package's of the same name.
  bool docstring_code = false;
};

// The document's hover at the offset: in a docstring's Julia code first,
// then in the document itself.
std::optional<HoverAnswer> hover_at(const HoverSource& document, uint32_t offset, const text::LineIndex& index,
                                    text::PositionEncoding encoding);

// The hover at the offset of one text: the document, or a docstring's code.
std::optional<HoverText> hover_markdown(const HoverSource& source, uint32_t offset);

// The hover of a name that the text does not bind, resolved at the offset.
std::optional<std::string> hover_for_name(const HoverSource& source, std::string_view name, uint32_t offset,
                                          bool is_macro);

}  // namespace quelm::ide
