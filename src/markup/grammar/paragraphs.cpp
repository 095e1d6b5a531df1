// Paragraphs, setext headings and indented code: the blocks that lines fall
// into when nothing else claims them.

#include "markup/grammar/blocks.hpp"
#include "markup/grammar/inlines.hpp"

namespace quelm::syntax::markup {

namespace {

// Tables, thematic breaks, math lines, interpolation lines, setext
// underlines and indented lines do not interrupt a paragraph: they become its
// text.
bool interrupts_paragraph(std::string_view text, const DocLine& line) {
  if (fence_opener(text, line) || atx_heading_line(text, line) || quote_line(text, line) ||
      admonition_start(text, line) || footnote_definition_start(text, line))
    return true;
  std::optional<ListMarker> marker = list_marker(text, line.start, line.content_end);
  return marker && marker->start - line.start < 4;
}

// "line one\" before a line end is a hard break; at the end of the text the
// backslash is text.
void paragraph_line(DocParser& parser, const DocLine& line) {
  bool hard_break =
      line.content_end > line.start && parser.text[line.content_end - 1] == '\\' && line.next_start > line.content_end;
  if (!hard_break) {
    parse_doc_inlines(parser, line.start, line.content_end);
    parser.doc_token(DocKind::LINE_BREAK, line.content_end, line.next_start);
    return;
  }
  parse_doc_inlines(parser, line.start, line.content_end - 1);
  parser.doc_start_node(DocKind::HARD_BREAK);
  parser.doc_token(DocKind::ESCAPE, line.content_end - 1, line.content_end);
  parser.doc_line_end(line);
  parser.doc_finish_node();
}

}  // namespace

uint32_t parse_paragraph(DocParser& parser, uint32_t first) {
  parser.doc_start_node(DocKind::PARAGRAPH);
  uint32_t index = first;
  for (; index < parser.lines.size(); ++index) {
    const DocLine& line = parser.lines[index];
    if (is_blank(parser.text, line) || (index > first && interrupts_paragraph(parser.text, line))) break;
    paragraph_line(parser, line);
  }
  parser.doc_finish_node();
  return index;
}

uint32_t parse_setext_heading(DocParser& parser, uint32_t index) {
  const DocLine& title = parser.lines[index];
  const DocLine& underline = parser.lines[index + 1];
  Span content = trim_unicode_white_space(parser.text, {title.start, title.content_end});
  parser.doc_start_node(DocKind::SETEXT_HEADING);
  parser.doc_token(DocKind::DOC_WHITESPACE, title.start, content.start);
  parse_doc_inlines(parser, content.start, content.end);
  parser.doc_token(DocKind::DOC_WHITESPACE, content.end, title.content_end);
  parser.doc_line_end(title);
  uint32_t marker = skip_spaces(parser.text, underline.start, underline.content_end);
  parser.doc_token(DocKind::DOC_WHITESPACE, underline.start, marker);
  parser.doc_token(DocKind::HEADING_MARKER, marker, underline.content_end);
  parser.doc_line_end(underline);
  parser.doc_finish_node();
  return index + 2;
}

// Blank lines after the last code line stay in the block, each one CODE_TEXT
// with its line end.
uint32_t parse_indented_code(DocParser& parser, uint32_t first, uint32_t width) {
  parser.doc_start_node(DocKind::INDENTED_CODE_BLOCK);
  uint32_t index = first;
  for (; index < parser.lines.size(); ++index) {
    const DocLine& line = parser.lines[index];
    if (is_blank(parser.text, line)) {
      parser.doc_token(DocKind::CODE_TEXT, line.start, line.next_start);
      continue;
    }
    std::optional<uint32_t> code = indented_code_start(parser.text, line, width);
    if (!code) break;
    parser.doc_token(DocKind::DOC_WHITESPACE, line.start, *code);
    parser.doc_token(DocKind::CODE_TEXT, *code, line.content_end);
    parser.doc_line_end(line);
  }
  parser.doc_finish_node();
  return index;
}

}  // namespace quelm::syntax::markup
