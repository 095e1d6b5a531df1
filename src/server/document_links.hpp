#pragma once
// Clickable paths of a Julia document: the literal path of every `include`
// call, linked to the file it names, and every link destination written in a
// docstring's markup, resolved against the document's own URI.

#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "semantic/model.hpp"
#include "syntax/syntax_tree.hpp"
#include "text/uri.hpp"

namespace quelm::server {

struct DocumentLink {
  syntax::TextRange range;
  std::string target;
  friend bool operator==(const DocumentLink&, const DocumentLink&) = default;
};

// The include links first, then the docstring links. `document` is the
// document's file URI; without one nothing links (includes need a folder,
// relative references a base).
std::vector<DocumentLink> document_links(const syntax::SyntaxNode& root,
                                         std::span<const semantic::DocstringEntry> docstrings,
                                         const std::optional<text::Uri>& document);
std::vector<DocumentLink> document_links_in_text(std::string_view text, const std::optional<text::Uri>& document);

// The file URI of a document known under `path`; none for the placeholder
// path of a non-file URI.
std::optional<text::Uri> document_file_uri(const std::filesystem::path& path);

}  // namespace quelm::server
