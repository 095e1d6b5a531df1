#pragma once
// Clickable paths of a Julia document: the literal path of every `include`
// call, linked to the file it names, and every link destination written in a
// docstring's markup that forms a URI reference: a URI as written, a
// relative reference resolved against the document's own file URI.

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

// The include links first, then the docstring links. `file` is the
// document's absolute path: relative include paths start from its folder,
// relative docstring references from its URI. Without one (a document that
// is no file) only absolute paths and URIs link.
std::vector<DocumentLink> document_links(const syntax::SyntaxNode& root,
                                         std::span<const semantic::DocstringEntry> docstrings,
                                         const std::optional<std::filesystem::path>& file);
std::vector<DocumentLink> document_links_in_text(std::string_view text,
                                                 const std::optional<std::filesystem::path>& file);

// The file of a document known under `path`; none for the placeholder path
// of a non-file URI.
std::optional<std::filesystem::path> document_file(const std::filesystem::path& path);

}  // namespace quelm::ide
