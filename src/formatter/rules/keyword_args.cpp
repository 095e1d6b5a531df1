#include "formatter/core/comments.hpp"
#include "formatter/rules/call_rules.hpp"
#include "formatter/rules/rules.hpp"
#include "formatter/rules/trivia.hpp"

namespace quelm::format {

using syntax::SyntaxElement;
using syntax::SyntaxKind;
using syntax::SyntaxNode;

namespace {

bool is_parameter(const SyntaxNode& node) {
  return node.kind() == SyntaxKind::ARG || node.kind() == SyntaxKind::KEYWORD_ARG;
}

// `f(a; b,, c)`: the extra comma and what follows it are an ERROR after the
// parameters. The comma before it must stay, or the text would read as the
// valid call `f(a; b, c)`.
bool error_follows(const SyntaxNode& node) {
  for (SyntaxElement next = SyntaxElement(node).next_sibling_or_token(); next; next = next.next_sibling_or_token()) {
    if (next.kind() == SyntaxKind::WHITESPACE || next.kind() == SyntaxKind::NEWLINE) continue;
    return next.kind() == SyntaxKind::ERROR;
  }
  return false;
}

// `; a = 1, b = 2` on one line: the ";" first, then the parameters one comma
// apart. None for a line break, a missing or doubled separator, or a node
// that is no parameter. A comma after the last parameter is dropped, unless
// an ERROR follows.
std::optional<Doc> plain_parameters(FormatContext& context, const SyntaxNode& node) {
  DocArena& arena = context.arena;
  DocList parts;
  bool first = true;
  bool comma_pending = false;
  bool semicolon = false;
  for (const SyntaxElement& child : node.children_with_tokens()) {
    if (child.is_node()) {
      if (!semicolon || !is_parameter(child.as_node()) || (!first && !comma_pending)) return std::nullopt;
      parts.push_back(arena.text(first ? " " : ", "));
      parts.push_back(format_node(context, child.as_node()));
      first = false;
      comma_pending = false;
      continue;
    }
    switch (child.kind()) {
      case SyntaxKind::WHITESPACE: break;
      case SyntaxKind::COMMA:
        if (comma_pending) return std::nullopt;
        comma_pending = true;
        break;
      case SyntaxKind::SEMICOLON:
        if (semicolon) return std::nullopt;
        parts.push_back(arena.text(";"));
        semicolon = true;
        break;
      default: return std::nullopt;
    }
  }
  if (!semicolon) return std::nullopt;
  if (comma_pending && error_follows(node)) parts.push_back(arena.text(","));
  return arena.concat(parts);
}

// Parameters with comments keep their source lines: the ";" line with its
// comment, then each parameter line one step deeper with its comment, and a
// line break before what closes the list:
//
//   f(x; # options
//       a = 1, # first
//       b = 2
//   )
//
// A run of blank lines is one empty line; line breaks at the end go, as the
// closing line break follows. None when a parameter stands on the ";" line,
// when two stand side by side without a comma (`a b` would print as `ab`), or
// for a token out of place.
std::optional<Doc> commented_parameters(FormatContext& context, const SyntaxNode& node) {
  DocArena& arena = context.arena;
  DocList head;
  DocList tail;
  bool in_tail = false;
  bool after_parameter = false;
  // Line breaks since the last part of the tail.
  int newlines = 0;
  auto start_tail_part = [&] {
    if (newlines > 1) tail.push_back(DocArena::LITERAL_LINE);
    if (newlines > 0) tail.push_back(DocArena::HARD_LINE);
    newlines = 0;
  };
  for (const SyntaxElement& child : node.children_with_tokens()) {
    if (child.is_node()) {
      if (!in_tail || after_parameter || !is_parameter(child.as_node())) return std::nullopt;
      // `a, b` on one line keeps its space.
      bool line_start = newlines > 0;
      start_tail_part();
      if (!line_start && !tail.empty()) tail.push_back(arena.text(" "));
      tail.push_back(format_node(context, child.as_node()));
      after_parameter = true;
      continue;
    }
    SyntaxKind kind = child.kind();
    if (kind == SyntaxKind::WHITESPACE) continue;
    after_parameter = false;
    if (kind == SyntaxKind::NEWLINE) {
      ++newlines;
      in_tail = true;
      continue;
    }
    if (kind == SyntaxKind::SEMICOLON) {
      if (in_tail) return std::nullopt;
      head.push_back(arena.text(";"));
      continue;
    }
    bool comment = is_comment_kind(kind);
    if (!comment && kind != SyntaxKind::COMMA) return std::nullopt;
    bool line_start = newlines > 0;
    if (in_tail) start_tail_part();
    DocList& target = in_tail ? tail : head;
    if (comment) {
      if (!line_start && !target.empty()) target.push_back(arena.text(" "));
      target.push_back(arena.text(comment_text(child.as_token()).text));
    } else {
      target.push_back(arena.text(","));
    }
  }
  if (!in_tail) return std::nullopt;
  return arena.concat({arena.concat(head), arena.indent(arena.concat(tail)), DocArena::HARD_LINE});
}

}  // namespace

Doc format_keyword_arg(FormatContext& context, const SyntaxNode& node) {
  DocArena& arena = context.arena;
  DocList parts;
  size_t nodes = 0;
  bool eq = false;
  for (const SyntaxElement& child : node.children_with_tokens()) {
    if (child.is_node()) {
      // The name before "=", the value after it.
      if (nodes++ != (eq ? 1 : 0)) return format_verbatim(context, node);
      parts.push_back(format_node(context, child.as_node()));
      continue;
    }
    SyntaxKind kind = child.kind();
    if (kind == SyntaxKind::WHITESPACE) continue;
    if (kind != SyntaxKind::EQ || eq || nodes != 1) return format_verbatim(context, node);
    parts.push_back(arena.text(" = "));
    eq = true;
  }
  if (nodes != 2) return format_verbatim(context, node);
  return arena.concat(parts);
}

Doc format_parameters(FormatContext& context, const SyntaxNode& node) {
  std::optional<Doc> doc =
      has_comment_child(node) ? commented_parameters(context, node) : plain_parameters(context, node);
  if (doc) return *doc;
  return context.arena.indent(format_verbatim(context, node));
}

}  // namespace quelm::format
