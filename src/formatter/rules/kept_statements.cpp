#include "formatter/rules/kept_statements.hpp"

#include <algorithm>
#include <optional>

#include "formatter/rules/trivia.hpp"
#include "syntax/kinds.hpp"

namespace quelm::format {

namespace {

using syntax::SyntaxKind;
using syntax::SyntaxNode;
using syntax::SyntaxToken;
using syntax::TextRange;

bool is_sequence(SyntaxKind kind) { return kind == SyntaxKind::ROOT || kind == SyntaxKind::BLOCK; }

// The innermost statement above `token` whose range holds [start, end].
std::optional<SyntaxNode> statement_holding(const SyntaxToken& token, uint32_t start, uint32_t end) {
  if (!token) return std::nullopt;
  for (SyntaxNode node = token.parent(); node; node = node.parent()) {
    SyntaxNode parent = node.parent();
    if (!parent) return std::nullopt;
    if (is_sequence(parent.kind()) && node.range().start <= start && end <= node.range().end) return node;
  }
  return std::nullopt;
}

// Whether the blanks that end the statement hold a line break.
bool ends_on_a_fresh_line(const SyntaxNode& statement) {
  TextRange range = statement.range();
  for (SyntaxToken token = statement.last_token(); token && range.contains(token.range().start);
       token = token.prev_token()) {
    if (!is_line_trivia(token.kind())) return false;
    if (token.kind() == SyntaxKind::NEWLINE) return true;
  }
  return false;
}

// Whether the statement is the last of its block and ends with the line
// break and indentation that stand before the block's closer.
bool runs_into_closer(const SyntaxNode& statement) {
  if (statement.parent().kind() != SyntaxKind::BLOCK || !ends_on_a_fresh_line(statement)) return false;
  for (syntax::SyntaxElement next = statement.next_sibling_or_token(); next; next = next.next_sibling_or_token())
    if (next.is_node() || !is_line_trivia(next.kind())) return false;
  return true;
}

// The statement whose construct holds `block`.
SyntaxNode statement_around(const SyntaxNode& block) {
  SyntaxNode node = block;
  while (node.parent() && !is_sequence(node.parent().kind())) node = node.parent();
  return node;
}

void add_kept(SyntaxNode statement, std::vector<TextRange>& kept) {
  while (runs_into_closer(statement)) statement = statement_around(statement.parent());
  kept.push_back(statement.range());
}

// The top-level statements that [start, end) reaches.
void add_top_level_statements(const SyntaxNode& root, uint32_t start, uint32_t end, std::vector<TextRange>& kept) {
  for (const SyntaxNode& child : root.children()) {
    TextRange range = child.range();
    if (range.start >= end) break;
    if (range.end > start) add_kept(child, kept);
  }
}

void add_holders(const SyntaxNode& root, const syntax::ParseError& error, std::vector<TextRange>& kept) {
  uint32_t text_end = root.range().end;
  uint32_t start = std::min(error.start, text_end);
  uint32_t end = std::clamp(error.end, start, text_end);
  auto at = tree::token_at_offset(root, start);
  // The token the error starts in (or at), and the one that ends where it starts.
  SyntaxToken inside;
  SyntaxToken before;
  for (const SyntaxToken& token : {at.left, at.right}) {
    if (!token) continue;
    (token.range().end > start ? inside : before) = token;
  }
  std::optional<SyntaxNode> holder = statement_holding(inside, start, end);
  // A position may also be the end of the statement it belongs to (`break`
  // before its stray comma): the inner of the two holders counts, and both
  // when they stand side by side.
  std::optional<SyntaxNode> ending = start == end ? statement_holding(before, start, end) : std::nullopt;
  if (ending && holder) {
    if (holder->range().contains_range(ending->range()))
      holder = ending;
    else if (!ending->range().contains_range(holder->range()))
      add_kept(*ending, kept);
  } else if (ending) {
    holder = ending;
  }
  if (holder) return add_kept(*holder, kept);
  if (start < end) add_top_level_statements(root, start, end, kept);
}

}  // namespace

std::vector<TextRange> statements_holding_errors(const SyntaxNode& root, std::span<const syntax::ParseError> errors) {
  std::vector<TextRange> kept;
  for (const syntax::ParseError& error : errors) add_holders(root, error, kept);
  std::sort(kept.begin(), kept.end(), starts_before);
  kept.erase(std::unique(kept.begin(), kept.end()), kept.end());
  return kept;
}

bool is_statement(const SyntaxNode& node) {
  SyntaxNode parent = node.parent();
  return parent && is_sequence(parent.kind());
}

Doc source_text_doc(FormatContext& context, const SyntaxNode& node, uint32_t end) {
  DocArena& arena = context.arena;
  DocList docs;
  for (const SyntaxToken& token : node.tokens()) {
    if (token.range().start >= end) break;
    docs.push_back(arena.text(token.text()));
  }
  return docs.size() == 1 ? docs.front() : arena.concat(docs);
}

SyntaxToken last_token_before_final_blanks(const SyntaxNode& node) {
  TextRange range = node.range();
  for (SyntaxToken token = node.last_token(); token && range.contains(token.range().start); token = token.prev_token())
    if (!is_line_trivia(token.kind())) return token;
  return {};
}

}  // namespace quelm::format
