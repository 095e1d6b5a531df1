// The inline constructs, by trigger byte. The closing delimiter of each is
// the first that fits in the rest of the range, with no flanking rules, and
// a construct that does not complete appends nothing.

#include <string_view>

#include "markup/grammar/inline_parser.hpp"
#include "markup/grammar/inlines.hpp"
#include "markup/grammar/scanners.hpp"

namespace quelm::syntax::markup {

namespace {

constexpr std::string_view ESCAPABLE = "\\`*_#+-.!{}[]()$";

using Found = std::optional<uint32_t>;

// A node of an opening marker [open, content), a content token [content,
// close) and a closing marker [close, end); gives `end`.
uint32_t append_enclosed(DocParser& parser, DocKind node, uint32_t open, uint32_t content, DocKind content_kind,
                         uint32_t close, uint32_t end) {
  parser.doc_start_node(node);
  parser.doc_token(DocKind::MARKER, open, content);
  parser.doc_token(content_kind, content, close);
  parser.doc_token(DocKind::MARKER, close, end);
  parser.doc_finish_node();
  return end;
}

// "--" and "---"; "----" is an em dash and a "-".
uint32_t parse_dash(InlineContext& context, uint32_t p, uint32_t end) {
  uint32_t length = p + 2 < end && context.text[p + 2] == '-' ? 3 : 2;
  context.parser.doc_token(length == 3 ? DocKind::EM_DASH : DocKind::EN_DASH, p, p + length);
  return p + length;
}

Found parse_escape(InlineContext& context, uint32_t p, uint32_t end) {
  if (p + 1 >= end || ESCAPABLE.find(context.text[p + 1]) == std::string_view::npos) return std::nullopt;
  context.parser.doc_token(DocKind::ESCAPE, p, p + 2);
  return p + 2;
}

// "*a*", "_a_", "**a**", "__a__": "a_b_c" holds emphasis around "b", and
// "****" none (the content may not be empty).
Found parse_emphasis(InlineContext& context, uint32_t p, uint32_t end, uint32_t depth) {
  if (depth >= MAX_INLINE_NESTING) return std::nullopt;
  char delimiter = context.text[p];
  bool doubled = p + 1 < end && context.text[p + 1] == delimiter;
  uint32_t width = doubled ? 2 : 1;
  Needle closing = delimiter == '*' ? (doubled ? Needle::STAR_PAIR : Needle::STAR)
                                    : (doubled ? Needle::UNDERSCORE_PAIR : Needle::UNDERSCORE);
  Found close = context.tables.find(closing, p + width, end);
  if (!close || *close == p + width) return std::nullopt;
  DocParser& parser = context.parser;
  parser.doc_start_node(doubled ? DocKind::STRONG : DocKind::EMPHASIS);
  parser.doc_token(DocKind::MARKER, p, p + width);
  parse_inline_range(context, p + width, *close, depth + 1);
  parser.doc_token(DocKind::MARKER, *close, *close + width);
  parser.doc_finish_node();
  return *close + width;
}

// A run of n backticks closes at the next n backticks, which may begin a
// longer run: odd n gives code, even n math ("``x^2``").
Found parse_code(InlineContext& context, uint32_t p, uint32_t end) {
  uint32_t run_end = context.tables.backtick_run_end(p, end);
  uint32_t length = run_end - p;
  Found close = context.tables.find_backticks(run_end, length, end);
  if (!close) return std::nullopt;
  bool math = length % 2 == 0;
  return append_enclosed(context.parser, math ? DocKind::INLINE_MATH : DocKind::CODE_SPAN, p, run_end,
                         math ? DocKind::MATH_TEXT : DocKind::CODE_TEXT, *close, *close + length);
}

// Math when another "$" follows ("$a and $b" is math over "a and "), else an
// interpolation ("$name", "$(f(x))").
Found parse_dollar(InlineContext& context, uint32_t p, uint32_t end) {
  DocParser& parser = context.parser;
  if (Found close = context.tables.find(Needle::DOLLAR, p + 1, end))
    return append_enclosed(parser, DocKind::INLINE_MATH, p, p + 1, DocKind::MATH_TEXT, *close, *close + 1);
  InlineTables& tables = context.tables;
  Found after = interpolation_end_with(
      context.text, p, end, [&](uint32_t open, uint32_t limit) { return tables.matching_bracket(open, limit); });
  if (!after) return std::nullopt;
  parser.doc_start_node(DocKind::DOC_INTERPOLATION);
  parser.doc_token(DocKind::MARKER, p, p + 1);
  parser.doc_token(DocKind::TEXT, p + 1, *after);
  parser.doc_finish_node();
  return *after;
}

// "<scheme://x>", "<mailto:x>", or an address with "@" and no white space.
Found parse_autolink(InlineContext& context, uint32_t p, uint32_t end) {
  InlineTables& tables = context.tables;
  uint32_t content = p + 1;
  Found close = tables.find(Needle::GREATER, content, end);
  if (!close || *close == content) return std::nullopt;
  bool is_link = tables.find(Needle::SCHEME, content, *close) ||
                 (*close - content >= 7 && context.text.substr(content, 7) == "mailto:") ||
                 (tables.find(Needle::AT, content, *close) && !tables.find_white_space(content, *close));
  if (!is_link) return std::nullopt;
  return append_enclosed(context.parser, DocKind::AUTOLINK, p, content, DocKind::LINK_DESTINATION, *close, *close + 1);
}

// "[text](destination)", brackets and parentheses nested and escaped as
// `find_matching_bracket` counts them; no space between "]" and "(".
Found parse_link(InlineContext& context, uint32_t p, uint32_t end, uint32_t depth) {
  if (depth >= MAX_INLINE_NESTING) return std::nullopt;
  InlineTables& tables = context.tables;
  Found close = tables.matching_bracket(p, end);
  if (!close || *close + 1 >= end || context.text[*close + 1] != '(') return std::nullopt;
  Found paren = tables.matching_bracket(*close + 1, end);
  if (!paren) return std::nullopt;
  DocParser& parser = context.parser;
  parser.doc_start_node(DocKind::LINK);
  parser.doc_token(DocKind::MARKER, p, p + 1);
  parse_inline_range(context, p + 1, *close, depth + 1);
  parser.doc_token(DocKind::MARKER, *close, *close + 2);
  parser.doc_token(DocKind::LINK_DESTINATION, *close + 2, *paren);
  parser.doc_token(DocKind::MARKER, *paren, *paren + 1);
  parser.doc_finish_node();
  return *paren + 1;
}

// "[^label]" with a label of letters, digits and "_"; any other label, as
// in "[^a-b](x)", is tried as a link.
Found parse_bracket(InlineContext& context, uint32_t p, uint32_t end, uint32_t depth) {
  if (p + 2 < end && context.text[p + 1] == '^') {
    Found close = context.tables.find(Needle::CLOSE_BRACKET, p + 2, end);
    if (!close) return std::nullopt;
    if (is_footnote_label(context.text.substr(p + 2, *close - (p + 2))))
      return append_enclosed(context.parser, DocKind::FOOTNOTE_REFERENCE, p, p + 2, DocKind::LABEL, *close, *close + 1);
  }
  return parse_link(context, p, end, depth);
}

bool is_image_gap(char byte) { return byte == ' ' || byte == '\t' || byte == '\n' || byte == '\f' || byte == '\r'; }

// "![alt](destination)": the alt text is not parsed, and white space may
// stand between "]" and "(" ("![a] (b)").
Found parse_image(InlineContext& context, uint32_t p, uint32_t end) {
  std::string_view text = context.text;
  if (p + 1 >= end || text[p + 1] != '[') return std::nullopt;
  InlineTables& tables = context.tables;
  Found close = tables.matching_bracket(p + 1, end);
  if (!close || *close + 1 >= end) return std::nullopt;
  uint32_t open = *close + 1;
  while (open < end && is_image_gap(text[open])) ++open;
  if (open >= end || text[open] != '(') return std::nullopt;
  Found paren = tables.matching_bracket(open, end);
  if (!paren) return std::nullopt;
  DocParser& parser = context.parser;
  parser.doc_start_node(DocKind::IMAGE);
  parser.doc_token(DocKind::MARKER, p, p + 2);
  parser.doc_token(DocKind::TEXT, p + 2, *close);
  parser.doc_token(DocKind::MARKER, *close, open + 1);
  parser.doc_token(DocKind::LINK_DESTINATION, open + 1, *paren);
  parser.doc_token(DocKind::MARKER, *paren, *paren + 1);
  parser.doc_finish_node();
  return *paren + 1;
}

}  // namespace

std::optional<uint32_t> parse_inline_construct(InlineContext& context, uint32_t position, uint32_t end,
                                               uint32_t depth) {
  switch (context.text[position]) {
    case '-': return parse_dash(context, position, end);
    case '\\': return parse_escape(context, position, end);
    case '*':
    case '_': return parse_emphasis(context, position, end, depth);
    case '`': return parse_code(context, position, end);
    case '$': return parse_dollar(context, position, end);
    case '<': return parse_autolink(context, position, end);
    case '[': return parse_bracket(context, position, end, depth);
    case '!': return parse_image(context, position, end);
    default: return std::nullopt;
  }
}

}  // namespace quelm::syntax::markup
