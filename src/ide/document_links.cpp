/*
 * Turns a parsed document into link records: an include pass, then a docstring pass, both
 * appending to one vector. Both depend on the optional file, which supplies the folder that
 * include paths are joined to and the URI that relative references are resolved against. A
 * candidate that fails at some step, such as a path that gives no URI or a range that cannot be
 * mapped back, is dropped and the others go on. Docstring ranges begin as offsets in the
 * docstring's own text and become file offsets before they are returned.
 */
#include "ide/document_links.hpp"

#include "common/unicode_text.hpp"
#include "markup/doc_accessors.hpp"
#include "markup/doc_markup.hpp"
#include "semantic/include_calls.hpp"
#include "semantic/semantic_model_builder.hpp"
#include "syntax/parse.hpp"
#include "text/path.hpp"
#include "text/uri.hpp"
#include "text/uri_resolution.hpp"

namespace quelm::ide {
namespace {

using syntax::TextRange;

void include_links(const syntax::SyntaxNode& root, const std::optional<std::filesystem::path>& directory,
                   std::vector<DocumentLink>& out) {
  for (const semantic::IncludeLiteral& literal : semantic::collect_include_literals(root)) {
    if (!literal.content_range) continue;
    std::optional<std::filesystem::path> joined = semantic::join_include_path(literal.path, directory);
    if (!joined) continue;
    // The link is made from the path alone: nothing in this loop asks whether the file exists.
    std::optional<text::Uri> target = text::path_to_file_uri(text::normalize_path(*joined));
    if (!target) continue;
    out.push_back({{literal.content_range->first, literal.content_range->second}, target->text()});
  }
}

// The target of a destination as written: a URI as it stands, a relative
// reference read against the document's URI; none without one.
std::optional<std::string> link_target(std::string_view written, const std::optional<text::Uri>& document) {
  Result<text::UriReference> reference = text::parse_uri_reference(written);
  if (!reference) return std::nullopt;
  // A scheme makes the reference complete in itself, so this case must come before the test for a
  // document URI.
  if (reference->scheme) return std::string(written);
  if (!document) return std::nullopt;
  return text::resolve_uri_reference(*document, *reference);
}

std::optional<DocumentLink> docstring_link(const syntax::DocSyntaxNode& link, const semantic::DocstringText& doc,
                                           const std::optional<text::Uri>& document) {
  std::optional<syntax::DocSyntaxToken> destination = syntax::doc_child_token(link, syntax::DocKind::LINK_DESTINATION);
  // `@ref` and its like are documentation references, yet they would also parse as relative URI
  // references and be resolved against the document, so they are turned away first.
  if (!destination || destination->text().starts_with('@')) return std::nullopt;
  std::string_view written = unicode::trim_white_space(syntax::link_destination_text(link));
  std::optional<std::string> target = link_target(written, document);
  if (!target) return std::nullopt;
  std::optional<TextRange> range = syntax::link_destination_range(link);
  if (!range) return std::nullopt;
  // The range counts from the start of the docstring's text. The map gives the matching place in
  // the file, and a destination it cannot place gets no link.
  std::optional<TextRange> file = doc.map.doc_range_to_file(range->start, range->end);
  if (!file) return std::nullopt;
  return DocumentLink{*file, std::move(*target)};
}

void docstring_links(const semantic::DocstringText& doc, const std::optional<text::Uri>& document,
                     std::vector<DocumentLink>& out) {
  syntax::DocParseResult markup = syntax::parse_documentation(doc.text);
  for (const auto& event : markup.root.preorder()) {
    // The walk reports more than entering a node, so only Enter events count; otherwise one link
    // could be added twice.
    if (event.kind != tree::WalkKind::Enter || event.item.kind() != syntax::DocKind::LINK) continue;
    if (std::optional<DocumentLink> link = docstring_link(event.item, doc, document)) out.push_back(std::move(*link));
  }
}

}  // namespace

std::vector<DocumentLink> document_links(const syntax::SyntaxNode& root,
                                         std::span<const semantic::DocstringEntry> docstrings,
                                         const std::optional<std::filesystem::path>& file) {
  std::vector<DocumentLink> out;
  std::optional<std::filesystem::path> directory;
  std::optional<text::Uri> document;
  if (file) {
    directory = semantic::including_directory(*file);
    document = text::path_to_file_uri(text::normalize_path(*file));
  }
  include_links(root, directory, out);
  for (const semantic::DocstringEntry& entry : docstrings)
    if (entry.text) docstring_links(*entry.text, document, out);
  return out;
}

// Parses the text and builds a semantic model for this one call, because the docstring entries
// come from the model. A caller that already holds both should use document_links.
std::vector<DocumentLink> document_links_in_text(std::string_view text,
                                                 const std::optional<std::filesystem::path>& file) {
  syntax::ParseResult parsed = syntax::parse_source(text);
  semantic::SemanticModel model = semantic::build_semantic_model(parsed.root);
  return document_links(parsed.root, model.docstrings, file);
}

std::optional<std::filesystem::path> document_file(const std::filesystem::path& path) {
  if (text::is_non_file_path(path)) return std::nullopt;
  return path;
}

}  // namespace quelm::ide
