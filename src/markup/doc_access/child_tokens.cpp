// The accessors that read one child token of a node.

#include "common/unicode_text.hpp"
#include "markup/doc_accessors.hpp"

namespace quelm::syntax {

namespace {

// `text` without `prefix` and `suffix` when it has both apart, else
// unchanged: "[^note]:" gives "note", "[^]:" the empty text.
std::string_view strip_brackets(std::string_view text, std::string_view prefix, std::string_view suffix) {
  // The size test comes first: without it a prefix and suffix that share characters could both
  // match, and the unsigned subtraction below would wrap around.
  if (text.size() < prefix.size() + suffix.size() || !text.starts_with(prefix) || !text.ends_with(suffix)) return text;
  return text.substr(prefix.size(), text.size() - prefix.size() - suffix.size());
}

// A missing token and an empty one both give empty text here; child_token_range tells them apart,
// being absent only for a missing token.
std::string_view child_token_raw_text(const DocSyntaxNode& node, DocKind kind) {
  std::optional<DocSyntaxToken> token = doc_child_token(node, kind);
  return token ? token->text() : std::string_view();
}

std::optional<TextRange> child_token_range(const DocSyntaxNode& node, DocKind kind) {
  std::optional<DocSyntaxToken> token = doc_child_token(node, kind);
  if (!token) return std::nullopt;
  return token->range();
}

}  // namespace

// The children are advanced in place, and current() is read only after advance_to_token has
// reported a match.
std::optional<DocSyntaxToken> doc_child_token(const DocSyntaxNode& node, DocKind kind) {
  tree::BasicChildElements<DocSyntaxElement> children = node.children_with_tokens();
  if (!tree::advance_to_token(children, raw_doc_kind(kind))) return std::nullopt;
  return children.current().as_token();
}

// Trims the token's text, unlike the label and link destination accessors below, which start from
// the raw text.
std::string_view doc_child_token_text(const DocSyntaxNode& node, DocKind kind) {
  return unicode::trim_white_space(child_token_raw_text(node, kind));
}

std::string_view code_block_info_string(const DocSyntaxNode& block) {
  return doc_child_token_text(block, DocKind::INFO_STRING);
}

// A block without an info string is classified as empty text, which gives a default
// CodeBlockLanguage.
CodeBlockLanguage code_block_language(const DocSyntaxNode& block) {
  return classify_info_string(code_block_info_string(block));
}

std::optional<TextRange> doc_code_text_range(const DocSyntaxNode& node) {
  return child_token_range(node, DocKind::CODE_TEXT);
}

// A definition's label token carries the colon, so the suffix is "]:" here and "]" for a
// reference. Using the wrong one would return the label with its brackets still on.
std::string_view footnote_definition_label(const DocSyntaxNode& definition) {
  return strip_brackets(child_token_raw_text(definition, DocKind::LABEL), "[^", "]:");
}

std::string_view footnote_reference_label(const DocSyntaxNode& reference) {
  return strip_brackets(child_token_raw_text(reference, DocKind::LABEL), "[^", "]");
}

std::string_view link_destination_text(const DocSyntaxNode& link) {
  return child_token_raw_text(link, DocKind::LINK_DESTINATION);
}

std::optional<TextRange> link_destination_range(const DocSyntaxNode& link) {
  return child_token_range(link, DocKind::LINK_DESTINATION);
}

}  // namespace quelm::syntax
