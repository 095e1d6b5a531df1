#include "formatter/rules/statements.hpp"

#include <algorithm>

#include "formatter/rules/kept_statements.hpp"
#include "formatter/rules/rules.hpp"
#include "syntax/kinds.hpp"

namespace quelm::format {

using syntax::SyntaxKind;
using syntax::TextRange;

namespace {

void widen(std::optional<TextRange>& range, TextRange more) {
  if (!range)
    range = more;
  else
    range = TextRange{std::min(range->start, more.start), std::max(range->end, more.end)};
}

// Places one trivia token; false when it cannot stand where it is.
bool collect_token(const syntax::SyntaxToken& token, std::vector<StatementLine>& lines, bool& on_line,
                   bool in_toplevel_semicolon) {
  StatementLine& line = lines.back();
  switch (token.kind()) {
    case SyntaxKind::WHITESPACE: return true;
    case SyntaxKind::NEWLINE:
      lines.emplace_back();
      on_line = false;
      return true;
    case SyntaxKind::COMMENT:
    case SyntaxKind::BLOCK_COMMENT:
      if (line.comment) return false;
      line.comment = comment_text(token);
      widen(line.range, token.range());
      on_line = true;
      return true;
    case SyntaxKind::SEMICOLON:
      if (line.comment) return false;
      line.semicolon = true;
      // Only a top-level ";" survives: it keeps the value of `x = 1;` from being shown.
      if (in_toplevel_semicolon && !line.docs.empty()) {
        line.trailing_semicolon = true;
        widen(line.range, token.range());
      } else if (line.open_end != OpenEnd::None) {
        // It may stay (see keep_apart): a range formatting of the line
        // replaces it with the rest.
        widen(line.range, token.range());
      }
      on_line = false;
      return true;
    default: return false;
  }
}

bool is_blank_text(std::string_view text) { return text.find_first_not_of(" \t\r\n") == std::string_view::npos; }

// `doc` without the last blank text (spaces, tabs, line breaks) found down
// the last children of its concatenations, groups and indents (`a && return
// x  # c` ends inside the group of its `&&`); none when it does not end with one.
std::optional<Doc> without_last_blank(DocArena& arena, Doc doc) {
  std::vector<Doc> path;
  Doc leaf = doc;
  while (true) {
    DocTag tag = arena.tag(leaf);
    if (tag == DocTag::Concat && !arena.children(arena.entry(leaf)).empty()) {
      path.push_back(leaf);
      leaf = arena.children(arena.entry(leaf)).back();
    } else if (tag == DocTag::Group || tag == DocTag::Indent) {
      path.push_back(leaf);
      leaf = Doc{arena.entry(leaf).a};
    } else {
      break;
    }
  }
  bool blank = arena.tag(leaf) == DocTag::Concat ||
               (arena.tag(leaf) == DocTag::Text && is_blank_text(arena.text_of(leaf).text()));
  if (!blank) return std::nullopt;
  // A group or indent of nothing but the blank goes with it.
  while (!path.empty() && arena.tag(path.back()) != DocTag::Concat) path.pop_back();
  if (path.empty()) return std::nullopt;
  std::optional<Doc> rebuilt;
  for (auto outer = path.rbegin(); outer != path.rend(); ++outer) {
    DocTag tag = arena.tag(*outer);
    if (tag == DocTag::Group) {
      rebuilt = arena.group(*rebuilt);
    } else if (tag == DocTag::Indent) {
      rebuilt = arena.indent(*rebuilt);
    } else {
      std::span<const Doc> children = arena.children(arena.entry(*outer));
      DocList copy(children.begin(), children.end() - 1);
      if (rebuilt) copy.push_back(*rebuilt);
      rebuilt = arena.concat(copy);
    }
  }
  return rebuilt;
}

// A string literal without a prefix (`"a"`, `"""a"""`, not `raw"a"`): the
// parser makes it the docstring of a statement that follows it.
bool is_plain_string(const syntax::SyntaxNode& node) {
  if (node.kind() != SyntaxKind::STRING_LITERAL) return false;
  syntax::SyntaxToken first = node.first_token();
  return first && first.kind() != SyntaxKind::STRING_PREFIX;
}

OpenEnd open_end_of(const syntax::SyntaxNode& statement) {
  if (is_plain_string(statement)) return OpenEnd::PlainString;
  syntax::SyntaxToken last = statement.last_token();
  while (last && syntax::is_trivia(last.kind()) && statement.range().contains(last.range().start))
    last = last.prev_token();
  if (!last) return OpenEnd::None;
  bool bare_colon = last.kind() == SyntaxKind::COLON && last.parent().kind() == SyntaxKind::OPERATOR_ATOM;
  return last.kind() == SyntaxKind::COMMA || bare_colon ? OpenEnd::Continued : OpenEnd::None;
}

// Laid out one statement per line, `begin "a"; x end` would read as the
// docstring "a" of `x`, `l,; t` as the tuple `(l, t)` and `x = :; y` as `x =
// :y`. So the statement before `statement` keeps a ";" after it when it
// would take `statement` in. At top level a recorded final ";" of its line
// already stands there.
void keep_apart(DocArena& arena, std::vector<StatementLine>& lines, const syntax::SyntaxNode& statement) {
  size_t index = lines.size();
  while (index > 0 && lines[index - 1].docs.empty()) --index;
  if (index == 0) return;
  StatementLine& before = lines[index - 1];
  // 0 when on the same line, 1 on the next.
  size_t gap = lines.size() - index;
  bool taken = before.open_end == OpenEnd::Continued ||
               (before.open_end == OpenEnd::PlainString && gap <= 1 && statement.kind() != SyntaxKind::ERROR);
  if (!taken || (gap > 0 && before.trailing_semicolon)) return;
  // Without a ";" between them the parser kept them apart already (`import A,` before `using B`).
  auto separated = [](const StatementLine& line) { return line.semicolon; };
  if (std::none_of(lines.begin() + static_cast<ptrdiff_t>(index - 1), lines.end(), separated)) return;
  before.docs.back() = arena.concat({before.docs.back(), arena.text(";")});
  before.open_end = OpenEnd::None;
}

// The comment that ends an opener's line, after one space as any trailing
// comment, but left out when the opener's groups measure the rest of their
// line: a long comment must not break `struct Split{T}  # see https://...`
// into three lines. The groups before it measure the first alternative,
// nothing; the printer always takes the second, since a probe holding a
// forced line break never fits.
Doc opener_comment_doc(DocArena& arena, const CommentText& comment) {
  return arena.probe_or(DocArena::EMPTY, trailing_comment_doc(arena, comment), DocArena::HARD_LINE);
}

// A statement's layout for a line of its own.
Doc statement_doc(FormatContext& context, const syntax::SyntaxNode& statement) {
  return without_trailing_trivia(context.arena, statement, format_node(context, statement));
}

// A statement that holds a syntax error, as written up to the blanks that
// end it; those are placed as the sequence's own, so its line breaks stay
// and what follows gets the sequence's indentation. Laid out on lines of
// their own, it and the next statement might read as one, so a ";" between
// them stays.
bool collect_kept_statement(FormatContext& context, const syntax::SyntaxNode& statement,
                            std::vector<StatementLine>& lines, bool& on_line, bool in_toplevel_semicolon) {
  syntax::SyntaxToken last = last_token_before_final_blanks(statement);
  TextRange range = statement.range();
  uint32_t end = last ? last.range().end : range.start;
  StatementLine& line = lines.back();
  line.docs.push_back(source_text_doc(context, statement, end));
  widen(line.range, TextRange{range.start, end});
  line.trailing_semicolon = false;
  line.open_end = OpenEnd::Continued;
  line.semicolon = false;
  on_line = true;
  for (syntax::SyntaxToken token = last ? last.next_token() : statement.first_token();
       token && range.contains(token.range().start); token = token.next_token())
    if (!collect_token(token, lines, on_line, in_toplevel_semicolon)) return false;
  return true;
}

}  // namespace

bool ends_after_line_comment(const syntax::SyntaxNode& node) {
  auto is_blank = [](const syntax::SyntaxToken& token) {
    return token.kind() == SyntaxKind::WHITESPACE || token.kind() == SyntaxKind::NEWLINE;
  };
  syntax::SyntaxToken last = node.last_token();
  if (!last || !is_blank(last)) return false;
  syntax::SyntaxToken before = last;
  while (before && is_blank(before) && node.range().contains(before.range().start)) before = before.prev_token();
  return before && before.kind() == SyntaxKind::COMMENT;
}

Doc without_trailing_trivia(DocArena& arena, const syntax::SyntaxNode& node, Doc doc) {
  syntax::SyntaxToken last = node.last_token();
  if (!last || (last.kind() != SyntaxKind::WHITESPACE && last.kind() != SyntaxKind::NEWLINE)) return doc;
  // The line break after a line comment must stay: what follows would be commented out.
  if (ends_after_line_comment(node)) return doc;
  while (std::optional<Doc> shorter = without_last_blank(arena, doc)) doc = *shorter;
  return doc;
}

std::optional<LineSpan> non_empty_span(std::span<const StatementLine> lines) {
  auto is_filled = [](const StatementLine& line) { return !line.empty(); };
  auto first = std::find_if(lines.begin(), lines.end(), is_filled);
  if (first == lines.end()) return std::nullopt;
  auto last = std::find_if(lines.rbegin(), lines.rend(), is_filled);
  return LineSpan{static_cast<size_t>(first - lines.begin()), static_cast<size_t>(lines.rend() - last) - 1};
}

std::optional<std::vector<StatementLine>> collect_items(FormatContext& context, const syntax::SyntaxNode& node) {
  std::vector<StatementLine> lines(1);
  bool on_line = false;
  if (!collect_lines(context, node, lines, on_line, false)) return std::nullopt;
  return lines;
}

bool collect_lines(FormatContext& context, const syntax::SyntaxNode& node, std::vector<StatementLine>& lines,
                   bool& on_line, bool in_toplevel_semicolon) {
  for (const syntax::SyntaxElement& child : node.children_with_tokens()) {
    if (child.is_token()) {
      if (!collect_token(child.as_token(), lines, on_line, in_toplevel_semicolon)) return false;
      continue;
    }
    const syntax::SyntaxNode& statement = child.as_node();
    bool kept = context.keeps_as_written(statement);
    if (statement.kind() == SyntaxKind::TOPLEVEL_SEMICOLON && !kept) {
      if (!collect_lines(context, statement, lines, on_line, true)) return false;
      continue;
    }
    // Two statements on one line need a ";" between them: `x y` is refused.
    if (on_line) return false;
    keep_apart(context.arena, lines, statement);
    if (kept) {
      if (!collect_kept_statement(context, statement, lines, on_line, in_toplevel_semicolon)) return false;
      continue;
    }
    StatementLine& line = lines.back();
    line.docs.push_back(statement_doc(context, statement));
    widen(line.range, statement.range());
    line.trailing_semicolon = false;
    line.open_end = open_end_of(statement);
    line.semicolon = false;
    on_line = true;
  }
  return true;
}

void push_line_layout(FormatContext& context, std::span<const StatementLine> lines, size_t first, size_t last,
                      DocList& out) {
  DocArena& arena = context.arena;
  bool after_empty = false;
  for (size_t i = first; i <= last; ++i) {
    const StatementLine& line = lines[i];
    if (line.empty()) {
      after_empty = true;
      continue;
    }
    // Any run of blank lines becomes one, with no indentation on it.
    if (after_empty) out.push_back(DocArena::LITERAL_LINE);
    after_empty = false;
    if (line.docs.empty()) {
      out.push_back(DocArena::HARD_LINE);
      out.push_back(arena.text(line.comment->text));
      continue;
    }
    for (Doc doc : line.docs) {
      out.push_back(DocArena::HARD_LINE);
      out.push_back(doc);
    }
    if (line.trailing_semicolon) out.push_back(arena.text(";"));
    if (line.comment) out.push_back(trailing_comment_doc(arena, *line.comment));
  }
}

std::optional<Doc> format_block_body(FormatContext& context, const syntax::SyntaxNode& block) {
  std::optional<std::vector<StatementLine>> lines = collect_items(context, block);
  if (!lines) return std::nullopt;
  DocList docs;
  // A comment alone after the opener stays on the opener's line: tools read
  // markers such as `function f(x)  # COV_EXCL_LINE` where they stand.
  StatementLine& opener_line = lines->front();
  if (opener_line.docs.empty() && opener_line.comment) {
    docs.push_back(opener_comment_doc(context.arena, *opener_line.comment));
    opener_line.comment.reset();
  }
  std::optional<LineSpan> span = non_empty_span(*lines);
  if (!span) return docs.empty() ? std::nullopt : std::optional<Doc>(docs.front());
  // The first line is the rest of the opener's line and the last one the
  // closing keyword's, so two empty lines at either end mean a blank line.
  size_t leading_empty = span->first;
  size_t trailing_empty = lines->size() - 1 - span->last;
  if (leading_empty >= 2) docs.push_back(DocArena::LITERAL_LINE);
  push_line_layout(context, *lines, span->first, span->last, docs);
  if (trailing_empty >= 2) docs.push_back(DocArena::LITERAL_LINE);
  return context.arena.concat(docs);
}

bool block_is_blank(const syntax::SyntaxNode& node) {
  for (const syntax::SyntaxElement& child : node.children_with_tokens()) {
    SyntaxKind kind = child.kind();
    if (kind != SyntaxKind::WHITESPACE && kind != SyntaxKind::NEWLINE && kind != SyntaxKind::SEMICOLON) return false;
  }
  return true;
}

bool push_block_and_end(FormatContext& context, DocList& list, const syntax::SyntaxNode& block) {
  DocArena& arena = context.arena;
  if (std::optional<Doc> body = format_block_body(context, block)) {
    list.push_back(arena.indent(*body));
    list.push_back(DocArena::HARD_LINE);
    list.push_back(arena.text("end"));
    return true;
  }
  if (!block_is_blank(block)) return false;
  list.push_back(arena.text(" end"));
  return true;
}

}  // namespace quelm::format
