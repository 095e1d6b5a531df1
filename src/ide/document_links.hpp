#pragma once
// Clickable paths of a Julia document: the literal path of every `include`
// call, linked to the file it names, and every link destination written in a
// docstring's markup that forms a URI reference, linked to that reference as
// written (the client reads a relative one against the document).

#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "semantic/model.hpp"
#include "syntax/syntax_tree.hpp"

namespace quelm::ide {

struct DocumentLink {
  syntax::TextRange range;
  std::string target;
  friend bool operator==(const DocumentLink&, const DocumentLink&) = default;
};

// The include links first, then the docstring links. `directory` is the
// folder relative include paths start from; without one (a document that is
// no file) only absolute include paths link.
std::vector<DocumentLink> document_links(const syntax::SyntaxNode& root,
                                         std::span<const semantic::DocstringEntry> docstrings,
                                         const std::optional<std::filesystem::path>& directory);
std::vector<DocumentLink> document_links_in_text(std::string_view text,
                                                 const std::optional<std::filesystem::path>& directory);

// The folder of a document known under `path`; none for the placeholder
// path of a non-file URI and for a path without parent.
std::optional<std::filesystem::path> document_directory(const std::filesystem::path& path);

}  // namespace quelm::ide
