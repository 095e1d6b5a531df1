#include "formatter/rules/kept_statements.hpp"

#include <algorithm>
#include <optional>
#include <string>
#include <utility>

#include "formatter/rules/trivia.hpp"
#include "syntax/kinds.hpp"

namespace quelm::format {

namespace {

using syntax::SyntaxKind;
using syntax::SyntaxNode;
using syntax::SyntaxToken;
using syntax::TextRange;

bool is_sequence(SyntaxKind kind) { return kind == SyntaxKind::ROOT || kind == SyntaxKind::BLOCK; }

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

// An error's range, clamped to the text.
struct ErrorSpan {
  uint32_t start = 0;
  uint32_t end = 0;
};

// The innermost statements around an error: around the token it starts in
// (or at), and, for a position, around the token that ends there.
struct Holders {
  std::optional<SyntaxNode> inside;
  std::optional<SyntaxNode> ending;
};

// The indices of the spans chosen by `keep`, by their starts.
template <class Keep>
std::vector<uint32_t> indices_by_start(std::span<const ErrorSpan> spans, Keep keep) {
  std::vector<uint32_t> indices;
  for (uint32_t i = 0; i < spans.size(); ++i)
    if (keep(spans[i])) indices.push_back(i);
  std::stable_sort(indices.begin(), indices.end(),
                   [&](uint32_t a, uint32_t b) { return spans[a].start < spans[b].start; });
  return indices;
}

// One walk down the tree, into the nodes that reach an error only (a text
// of 100,000 errors nested 1,000 deep is walked once, not once per error),
// keeping the statements around the walk's place.
std::vector<Holders> find_holders(const SyntaxNode& root, std::span<const ErrorSpan> spans) {
  std::vector<uint32_t> starts = indices_by_start(spans, [](const ErrorSpan&) { return true; });
  std::vector<uint32_t> positions =
      indices_by_start(spans, [](const ErrorSpan& span) { return span.start == span.end; });
  std::vector<Holders> holders(spans.size());
  std::vector<SyntaxNode> statements;
  // Per node entered: its kind, and whether it stands on `statements`.
  std::vector<std::pair<SyntaxKind, bool>> path;
  auto innermost = [&](ErrorSpan span) -> std::optional<SyntaxNode> {
    for (auto statement = statements.rbegin(); statement != statements.rend(); ++statement)
      if (statement->range().start <= span.start && span.end <= statement->range().end) return *statement;
    return std::nullopt;
  };
  size_t next_start = 0;
  size_t next_position = 0;
  auto walk = root.preorder_with_tokens();
  while (walk.advance()) {
    const auto& event = walk.current();
    if (event.kind == tree::WalkKind::Leave) {
      if (!event.item.is_node()) continue;
      if (path.back().second) statements.pop_back();
      path.pop_back();
      continue;
    }
    TextRange range = event.item.range();
    if (event.item.is_token()) {
      for (; next_start < starts.size() && spans[starts[next_start]].start < range.end; ++next_start)
        holders[starts[next_start]].inside = innermost(spans[starts[next_start]]);
      for (; next_position < positions.size() && spans[positions[next_position]].start <= range.end; ++next_position)
        if (spans[positions[next_position]].start == range.end)
          holders[positions[next_position]].ending = innermost(spans[positions[next_position]]);
      continue;
    }
    uint32_t pending = UINT32_MAX;
    if (next_start < starts.size()) pending = spans[starts[next_start]].start;
    if (next_position < positions.size()) pending = std::min(pending, spans[positions[next_position]].start);
    if (pending == UINT32_MAX) break;
    bool statement = !path.empty() && is_sequence(path.back().first);
    path.emplace_back(event.item.kind(), statement);
    if (statement) statements.push_back(event.item.as_node());
    if (range.end < pending) walk.skip_subtree();
  }
  return holders;
}

// Keeps the statement that holds an error, and another when the error is a
// position between two statements side by side; false when none holds it.
bool add_holders(const Holders& found, std::vector<TextRange>& kept) {
  std::optional<SyntaxNode> holder = found.inside;
  // A position may also be the end of the statement it belongs to (`break`
  // before its stray comma): the inner of the two holders counts.
  const std::optional<SyntaxNode>& ending = found.ending;
  if (ending && holder) {
    if (holder->range().contains_range(ending->range()))
      holder = ending;
    else if (!ending->range().contains_range(holder->range()))
      add_kept(*ending, kept);
  } else if (ending) {
    holder = ending;
  }
  if (holder) add_kept(*holder, kept);
  return holder.has_value();
}

// The top-level statements that the spans reach, the spans sorted by start.
void add_top_level_statements(const SyntaxNode& root, std::span<const ErrorSpan> spans, std::vector<TextRange>& kept) {
  size_t next = 0;
  for (const SyntaxNode& child : root.children()) {
    TextRange range = child.range();
    while (next < spans.size() && spans[next].end <= range.start) ++next;
    if (next == spans.size()) return;
    for (size_t i = next; i < spans.size() && spans[i].start < range.end; ++i)
      if (spans[i].end > range.start) {
        add_kept(child, kept);
        break;
      }
  }
}

// The text with each "\r\n" as "\n".
std::string without_carriage_returns(std::string_view text) {
  std::string plain;
  plain.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i)
    if (text[i] != '\r' || i + 1 == text.size() || text[i + 1] != '\n') plain += text[i];
  return plain;
}

// The statement of the tree with this range.
SyntaxNode statement_at(const SyntaxNode& root, TextRange range) {
  syntax::SyntaxElement element = tree::covering_element(root, range);
  SyntaxNode node = element.is_node() ? element.as_node() : element.parent();
  while (node.parent() && !(node.range() == range && is_statement(node))) node = node.parent();
  return node;
}

}  // namespace

std::vector<TextRange> statements_holding_errors(const SyntaxNode& root, std::span<const syntax::ParseError> errors) {
  uint32_t text_end = root.range().end;
  std::vector<ErrorSpan> spans;
  spans.reserve(errors.size());
  for (const syntax::ParseError& error : errors) {
    uint32_t start = std::min(error.start, text_end);
    spans.push_back({start, std::clamp(error.end, start, text_end)});
  }
  std::vector<Holders> holders = find_holders(root, spans);
  std::vector<TextRange> kept;
  std::vector<ErrorSpan> unheld;
  for (size_t i = 0; i < spans.size(); ++i) {
    if (!add_holders(holders[i], kept) && spans[i].start < spans[i].end) unheld.push_back(spans[i]);
  }
  std::sort(unheld.begin(), unheld.end(), [](ErrorSpan a, ErrorSpan b) { return a.start < b.start; });
  add_top_level_statements(root, unheld, kept);
  std::sort(kept.begin(), kept.end(), starts_before);
  kept.erase(std::unique(kept.begin(), kept.end()), kept.end());
  return kept;
}

bool holds_kept_statements(const SyntaxNode& root, std::span<const TextRange> kept, std::string_view text) {
  std::string output = without_carriage_returns(text);
  size_t from = 0;
  uint32_t covered = 0;
  for (TextRange range : kept) {
    // One kept inside another shows in its text.
    if (range.start < covered) continue;
    covered = range.end;
    SyntaxNode statement = statement_at(root, range);
    std::string source;
    for (const SyntaxToken& token : statement.tokens()) source += token.text();
    SyntaxToken last = last_token_before_final_blanks(statement);
    source.resize(last ? last.range().end - range.start : 0);
    std::string plain = without_carriage_returns(source);
    size_t found = output.find(plain, from);
    if (found == std::string::npos) return false;
    from = found + plain.size();
  }
  return true;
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
