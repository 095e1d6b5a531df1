// Block quotes, admonitions, footnote definitions and the indented body the
// last two share. They are shallow: a quote or a body holds paragraphs, lists
// and blank lines only, and other blocks inside them stay text.

#include "common/invariant.hpp"
#include "markup/grammar/blocks.hpp"
#include "markup/grammar/inlines.hpp"

namespace quelm::syntax::markup {

namespace {

// One token covers the whole line with its line end, and inside a quote the bare ">" as well.
void blank_line(DocParser& parser, const DocLine& line) {
  parser.doc_token(DocKind::BLANK_LINE, line.start, line.next_start);
}

// The three ranges adjoin and reach from the line start to the content, so no byte of the prefix
// is lost from the tree.
void quote_prefix(DocParser& parser, const DocLine& line, const QuoteLine& quote) {
  parser.doc_token(DocKind::DOC_WHITESPACE, line.start, quote.marker);
  parser.doc_token(DocKind::QUOTE_MARKER, quote.marker, quote.marker + 1);
  parser.doc_token(DocKind::DOC_WHITESPACE, quote.marker + 1, quote.content);
}

// "> - a\n> - b": one item per line, without nesting or continuation lines.
uint32_t quote_list(DocParser& parser, uint32_t index) {
  parser.doc_start_node(DocKind::LIST);
  for (; index < parser.lines.size(); ++index) {
    const DocLine& line = parser.lines[index];
    std::optional<QuoteLine> quote = quote_line(parser.text, line);
    std::optional<ListMarker> marker;
    if (quote) marker = list_marker(parser.text, quote->content, line.content_end);
    // A line without a marker ends the list instead of continuing the item: "> - a\n> b" gives a
    // LIST and then a PARAGRAPH. The caller has already seen a marker on the first line, so at
    // least one item is read.
    if (!marker) break;
    parser.doc_start_node(DocKind::LIST_ITEM);
    quote_prefix(parser, line, *quote);
    parser.doc_token(DocKind::DOC_WHITESPACE, quote->content, marker->start);
    parser.doc_token(DocKind::LIST_MARKER, marker->start, marker->end);
    parser.doc_token(DocKind::DOC_WHITESPACE, marker->end, marker->content_start);
    parse_doc_inlines(parser, marker->content_start, line.content_end);
    // An item is a single line, so its end is not inline content. Paragraph lines end in
    // LINE_BREAK instead, which `doc_plain_text` turns into a space.
    parser.doc_line_end(line);
    parser.doc_finish_node();
  }
  parser.doc_finish_node();
  return index;
}

// A nested marker is not recognised: in "> > x" the text is "> x".
uint32_t quote_paragraph(DocParser& parser, uint32_t index) {
  parser.doc_start_node(DocKind::PARAGRAPH);
  for (; index < parser.lines.size(); ++index) {
    const DocLine& line = parser.lines[index];
    std::optional<QuoteLine> quote = quote_line(parser.text, line);
    // Stops at the end of the quote, at a bare marker line or at a list item, and leaves that line
    // to the loop in `parse_block_quote`, which tests the same conditions. "> a\n> - b" gives a
    // PARAGRAPH and then a LIST.
    if (!quote || quote->content == line.content_end || list_marker(parser.text, quote->content, line.content_end))
      break;
    quote_prefix(parser, line, *quote);
    parse_doc_inlines(parser, quote->content, line.content_end);
    parser.doc_token(DocKind::LINE_BREAK, line.content_end, line.next_start);
  }
  parser.doc_finish_node();
  return index;
}

// Where the content of a body line starts: after a tab, or after four
// spaces; none for a line that is not indented enough.
std::optional<uint32_t> body_start(std::string_view text, const DocLine& line) {
  // The length test comes first, since an empty line has no byte of its own to read at
  // `line.start`.
  if (line.start < line.content_end && text[line.start] == '\t') return line.start + 1;
  // Just four spaces are taken as indentation; with six, the last two stay in the content.
  if (leading_spaces(text, line) >= 4) return line.start + 4;
  return std::nullopt;
}

void body_line(DocParser& parser, const DocLine& line, uint32_t start) {
  parser.doc_token(DocKind::DOC_WHITESPACE, line.start, start);
  parse_doc_inlines(parser, start, line.content_end);
  parser.doc_token(DocKind::LINE_BREAK, line.content_end, line.next_start);
}

// The first line must be indented, not blank and without a list marker, as `parse_indented_body`
// has checked; otherwise the loop could leave an empty paragraph and consume nothing.
uint32_t body_paragraph(DocParser& parser, uint32_t index) {
  parser.doc_start_node(DocKind::PARAGRAPH);
  while (index < parser.lines.size()) {
    const DocLine& line = parser.lines[index];
    std::optional<uint32_t> start = body_start(parser.text, line);
    if (!start || list_marker(parser.text, *start, line.content_end)) break;
    body_line(parser, line, *start);
    ++index;
    // A line of four spaces or more counts as indented for `body_start`, so without this test a
    // blank line could be taken into the paragraph as text.
    if (index < parser.lines.size() && is_blank(parser.text, parser.lines[index])) break;
  }
  parser.doc_finish_node();
  return index;
}

}  // namespace

// "> a\n>\n> b": the bare marker line is a blank line inside the quote,
// between two paragraphs.
uint32_t parse_block_quote(DocParser& parser, uint32_t index) {
  parser.doc_start_node(DocKind::BLOCK_QUOTE);
  while (index < parser.lines.size()) {
    const DocLine& line = parser.lines[index];
    std::optional<QuoteLine> quote = quote_line(parser.text, line);
    // Every line of a quote needs its own ">"; a plain line after "> a" is not drawn into the
    // paragraph but ends the quote.
    if (!quote) break;
    // Tested before the other two cases because `quote_paragraph` stops at such a line without
    // consuming it, which `consumed` would treat as a failure.
    if (quote->content == line.content_end) {
      blank_line(parser, line);
      ++index;
    } else if (list_marker(parser.text, quote->content, line.content_end)) {
      index = consumed(index, quote_list(parser, index));
    } else {
      index = consumed(index, quote_paragraph(parser, index));
    }
  }
  parser.doc_finish_node();
  return index;
}

uint32_t parse_admonition(DocParser& parser, uint32_t index) {
  const DocLine& line = parser.lines[index];
  std::optional<AdmonitionStart> start = admonition_start(parser.text, line);
  require(start.has_value(), "checked admonition");
  parser.doc_start_node(DocKind::ADMONITION);
  parser.doc_token(DocKind::DOC_WHITESPACE, line.start, start->bangs);
  parser.doc_token(DocKind::MARKER, start->bangs, start->bangs + 3);
  parser.doc_token(DocKind::DOC_WHITESPACE, start->bangs + 3, start->kind.start);
  parser.doc_token(DocKind::ADMONITION_KIND, start->kind.start, start->kind.end);
  // The end of the last token written: the title's end, or the kind's when there is no title. The
  // closing white-space token starts here, so the tokens of the line stay adjoining.
  uint32_t rest = start->kind.end;
  if (start->title) {
    parser.doc_token(DocKind::DOC_WHITESPACE, start->kind.end, start->title->start);
    parser.doc_token(DocKind::ADMONITION_TITLE, start->title->start, start->title->end);
    rest = start->title->end;
  }
  parser.doc_token(DocKind::DOC_WHITESPACE, rest, line.content_end);
  parser.doc_line_end(line);
  // The body is parsed before the node is finished, so its blocks become children of the
  // ADMONITION beside the tokens of its first line.
  uint32_t next = parse_indented_body(parser, index + 1);
  parser.doc_finish_node();
  return next;
}

// "[^1]: First\n    second" is one paragraph of two lines; the body after it
// may hold more.
uint32_t parse_footnote_definition(DocParser& parser, uint32_t index) {
  const DocLine& line = parser.lines[index];
  std::optional<FootnoteStart> start = footnote_definition_start(parser.text, line);
  require(start.has_value(), "checked footnote");
  parser.doc_start_node(DocKind::FOOTNOTE_DEFINITION);
  parser.doc_token(DocKind::DOC_WHITESPACE, line.start, start->bracket);
  // The label token takes in the brackets and the colon, "[^1]:" as a whole.
  parser.doc_token(DocKind::LABEL, start->bracket, start->after_colon);
  parser.doc_token(DocKind::DOC_WHITESPACE, start->after_colon, start->content_start);
  parser.doc_start_node(DocKind::PARAGRAPH);
  parse_doc_inlines(parser, start->content_start, line.content_end);
  parser.doc_token(DocKind::LINE_BREAK, line.content_end, line.next_start);
  // Takes indented lines straight after the first into the same paragraph. Unlike `body_paragraph`
  // it does not look for list markers, so in "[^1]: a\n    - b" the second line stays text; after
  // a blank line it would start a list.
  for (++index; index < parser.lines.size(); ++index) {
    const DocLine& next = parser.lines[index];
    std::optional<uint32_t> indent = body_start(parser.text, next);
    if (is_blank(parser.text, next) || !indent) break;
    body_line(parser, next, *indent);
  }
  parser.doc_finish_node();
  // Starts at the line that ended the paragraph. If that line is neither blank nor indented, the
  // body is empty and the index comes back unchanged.
  index = parse_indented_body(parser, index);
  parser.doc_finish_node();
  return index;
}

uint32_t parse_indented_body(DocParser& parser, uint32_t index) {
  while (index < parser.lines.size()) {
    const DocLine& line = parser.lines[index];
    // Blank lines are handled before the indentation test, since an empty line has no indentation
    // and would end the body between two paragraphs. Blank lines after the last paragraph are
    // taken in too: in "!!! note\n    a\n\nb" the empty line belongs to the admonition and "b"
    // ends it.
    if (is_blank(parser.text, line)) {
      blank_line(parser, line);
      ++index;
      continue;
    }
    std::optional<uint32_t> start = body_start(parser.text, line);
    if (!start) break;
    // The marker is searched after the indentation, and the same offset goes to `parse_list`.
    // Depth 1 makes this the outermost list for the nesting limit.
    if (list_marker(parser.text, *start, line.content_end))
      index = consumed(index, parse_list(parser, index, *start, 1));
    else
      index = consumed(index, body_paragraph(parser, index));
  }
  return index;
}

}  // namespace quelm::syntax::markup
