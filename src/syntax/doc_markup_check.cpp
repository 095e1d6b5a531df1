/*
 * Checks a finished markup tree against the text it was parsed from and collects a message for
 * each mismatch instead of stopping at the first. One pass looks at the node kinds, a second
 * follows the tokens with a running byte count, and the docstring variant adds a pass that maps
 * node ranges back to the file.
 */
#include "syntax/doc_markup_check.hpp"

#include <fmt/format.h>

#include "common/utf8.hpp"

namespace quelm::syntax {

namespace {

// Both tests compare raw values, so they depend on the order in which DocKind declares its kinds.
bool is_node_kind(DocKind kind) { return raw_doc_kind(kind) <= raw_doc_kind(DocKind::HARD_BREAK); }
bool is_token_kind(DocKind kind) {
  return raw_doc_kind(kind) >= raw_doc_kind(DocKind::TEXT) && raw_doc_kind(kind) <= raw_doc_kind(DocKind::EM_DASH);
}

}  // namespace

std::vector<std::string> check_markup_tree(const DocSyntaxNode& root, std::string_view text) {
  std::vector<std::string> problems;
  if (root.kind() != DocKind::DOC_ROOT) problems.push_back(fmt::format("the root is {}", doc_kind_name(root.kind())));
  for (const DocSyntaxNode& node : root.descendants())
    if (!is_node_kind(node.kind()))
      problems.push_back(
          fmt::format("token kind {} on the node at {}", doc_kind_name(node.kind()), node.range().start));
  // Counts the bytes of the token texts seen so far, independently of the ranges that the tokens
  // report.
  uint32_t at = 0;
  for (const DocSyntaxToken& token : root.tokens()) {
    std::string_view kind = doc_kind_name(token.kind());
    tree::TextRange range = token.range();
    if (!is_token_kind(token.kind())) problems.push_back(fmt::format("node kind {} on the token at {}", kind, at));
    if (range.start == range.end) problems.push_back(fmt::format("empty {} token at {}", kind, at));
    if (!utf8::is_char_boundary(text, range.start) || !utf8::is_char_boundary(text, range.end))
      problems.push_back(fmt::format("{} token {}..{} off a character boundary", kind, range.start, range.end));
    // The start is clamped because substr throws when it lies past the end, which happens once the
    // tokens hold more than the text.
    if (text.substr(std::min<size_t>(at, text.size()), token.text().size()) != token.text())
      problems.push_back(fmt::format("{} token at {} does not hold the text there", kind, at));
    at += static_cast<uint32_t>(token.text().size());
  }
  // Finds text missing at the end, which no single token shows: tokens a and b match the text abc,
  // but the count stops at 2 of 3.
  if (at != text.size()) problems.push_back(fmt::format("the tokens hold {} bytes of a text of {}", at, text.size()));
  return problems;
}

std::vector<std::string> check_docstring_markup(const DocSyntaxNode& root, const DocstringText& doc,
                                                TextRange literal) {
  std::vector<std::string> problems = check_markup_tree(root, doc.text);
  for (const DocSyntaxNode& node : root.descendants()) {
    TextRange range = node.range();
    std::optional<TextRange> file = doc.doc_range_to_file(range.start, range.end);
    // The mapping is tested first, since an absent range has no bounds to compare.
    if (!file || file->start < literal.start || file->end > literal.end)
      problems.push_back(fmt::format("{} {}..{} does not map into the literal {}..{}", doc_kind_name(node.kind()),
                                     range.start, range.end, literal.start, literal.end));
  }
  return problems;
}

}  // namespace quelm::syntax
