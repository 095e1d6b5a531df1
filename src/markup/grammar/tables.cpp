// Tables: a line with an unescaped "|" over a delimiter row, then every
// following line with an unescaped "|", at any indentation.

#include "markup/grammar/blocks.hpp"
#include "markup/grammar/inlines.hpp"

namespace quelm::syntax::markup {

namespace {

bool is_table_row(std::string_view text, const DocLine& line) {
  return !is_blank(text, line) && has_unescaped_pipe(text, line);
}

void table_cell(DocParser& parser, uint32_t start, uint32_t end) {
  if (start == end) return;
  parser.doc_start_node(DocKind::TABLE_CELL);
  parse_doc_inlines(parser, start, end);
  parser.doc_finish_node();
}

// "| a | b |" gives the markers and the untrimmed cells " a " and " b "; an
// escaped "\|" stays in its cell.
void table_row(DocParser& parser, const DocLine& line) {
  parser.doc_start_node(DocKind::TABLE_ROW);
  uint32_t cell_start = line.start;
  for (uint32_t at = line.start; at < line.content_end; ++at) {
    if (parser.text[at] != '|' || (at > line.start && parser.text[at - 1] == '\\')) continue;
    table_cell(parser, cell_start, at);
    parser.doc_token(DocKind::MARKER, at, at + 1);
    cell_start = at + 1;
  }
  table_cell(parser, cell_start, line.content_end);
  parser.doc_line_end(line);
  parser.doc_finish_node();
}

}  // namespace

bool starts_table(const DocParser& parser, uint32_t index) {
  return index + 1 < parser.lines.size() && has_unescaped_pipe(parser.text, parser.lines[index]) &&
         is_table_delimiter_row(parser.text, parser.lines[index + 1]);
}

// The delimiter row is a row even without a "|" of its own ("a | b\n---").
uint32_t parse_table(DocParser& parser, uint32_t index) {
  parser.doc_start_node(DocKind::TABLE);
  table_row(parser, parser.lines[index]);
  table_row(parser, parser.lines[index + 1]);
  uint32_t next = index + 2;
  while (next < parser.lines.size() && is_table_row(parser.text, parser.lines[next]))
    table_row(parser, parser.lines[next++]);
  parser.doc_finish_node();
  return next;
}

}  // namespace quelm::syntax::markup
