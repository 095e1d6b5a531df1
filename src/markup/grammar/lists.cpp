// Lists: items of one marker indent and one marker type, each holding its
// text, continuation lines, nested lists and indented code. A line not
// indented past the marker ends the item; two blank lines in a row end every
// list around them.

#include "common/invariant.hpp"
#include "markup/grammar/blocks.hpp"
#include "markup/grammar/inlines.hpp"

namespace quelm::syntax::markup {

namespace {

struct ListShape {
  uint32_t indent;  // bytes from the line start to the marker
  bool ordered;
  uint32_t depth;
};

uint32_t marker_indent(const DocLine& line, const ListMarker& marker) { return marker.start - line.start; }

void continuation_line(DocParser& parser, const DocLine& line) {
  uint32_t start = skip_spaces(parser.text, line.start, line.content_end);
  parser.doc_token(DocKind::DOC_WHITESPACE, line.start, start);
  parse_doc_inlines(parser, start, line.content_end);
  parser.doc_line_end(line);
}

// Whether the blank line before `next` (an index) stays in the item: not
// before another blank line or the end, nor before a line that belongs to
// an outer block.
bool blank_continues_item(const DocParser& parser, uint32_t next, const ListShape& shape) {
  if (next == parser.lines.size()) return false;
  const DocLine& line = parser.lines[next];
  if (is_blank(parser.text, line)) return false;
  if (std::optional<ListMarker> marker = list_marker(parser.text, line.start, line.content_end))
    return marker_indent(line, *marker) >= shape.indent;
  return leading_spaces(parser.text, line) > shape.indent;
}

// The item of `marker` on line `index` and the lines under it.
uint32_t parse_list_item(DocParser& parser, uint32_t index, const ListMarker& marker, const ListShape& shape) {
  const DocLine& first = parser.lines[index];
  parser.doc_start_node(DocKind::LIST_ITEM);
  parser.doc_token(DocKind::DOC_WHITESPACE, first.start, marker.start);
  parser.doc_token(DocKind::LIST_MARKER, marker.start, marker.end);
  parser.doc_token(DocKind::DOC_WHITESPACE, marker.end, marker.content_start);
  parse_doc_inlines(parser, marker.content_start, first.content_end);
  parser.doc_line_end(first);
  uint32_t content_indent = marker.end - first.start + (marker.content_start > marker.end ? 1 : 0);
  bool after_blank = false;
  for (++index; index < parser.lines.size();) {
    const DocLine& line = parser.lines[index];
    if (is_blank(parser.text, line)) {
      if (!blank_continues_item(parser, index + 1, shape)) break;
      parser.doc_token(DocKind::BLANK_LINE, line.start, line.next_start);
      ++index;
      after_blank = true;
      continue;
    }
    if (std::optional<ListMarker> nested = list_marker(parser.text, line.start, line.content_end)) {
      if (marker_indent(line, *nested) <= shape.indent) break;
      if (shape.depth < MAX_LIST_DEPTH) {
        index = consumed(index, parse_list(parser, index, line.start, shape.depth + 1));
        after_blank = false;
        continue;
      }
      // Deeper than the limit, the marker line continues this item.
    } else {
      if (leading_spaces(parser.text, line) <= shape.indent) break;
      if (after_blank && indented_code_start(parser.text, line, content_indent)) {
        index = consumed(index, parse_indented_code(parser, index, content_indent));
        after_blank = false;
        continue;
      }
    }
    continuation_line(parser, line);
    ++index;
    after_blank = false;
  }
  parser.doc_finish_node();
  return index;
}

}  // namespace

uint32_t parse_list(DocParser& parser, uint32_t index, uint32_t from, uint32_t depth) {
  const DocLine& first = parser.lines[index];
  std::optional<ListMarker> marker = list_marker(parser.text, from, first.content_end);
  require(marker.has_value(), "checked list");
  ListShape shape{marker_indent(first, *marker), marker->ordered, depth};
  parser.doc_start_node(DocKind::LIST);
  while (true) {
    index = consumed(index, parse_list_item(parser, index, *marker, shape));
    if (index == parser.lines.size()) break;
    const DocLine& line = parser.lines[index];
    marker = list_marker(parser.text, line.start, line.content_end);
    if (!marker || marker_indent(line, *marker) != shape.indent || marker->ordered != shape.ordered) break;
  }
  parser.doc_finish_node();
  return index;
}

}  // namespace quelm::syntax::markup
