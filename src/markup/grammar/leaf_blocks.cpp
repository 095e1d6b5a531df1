// The one-line leaf blocks and fenced blocks.

#include "common/invariant.hpp"
#include "markup/grammar/blocks.hpp"
#include "markup/grammar/inlines.hpp"

namespace quelm::syntax::markup {

namespace {

// The opening or closing line of a fence: indentation, the run, what follows
// it as `rest_kind`, the line end.
void fence_line(DocParser& parser, const DocLine& line, const FenceRun& run, DocKind rest_kind) {
  // The ranges meet end to end from line.start to content_end, so no byte of the line's content is
  // lost or emitted twice. Keep that when changing a cut.
  parser.doc_token(DocKind::DOC_WHITESPACE, line.start, run.start);
  parser.doc_token(DocKind::CODE_FENCE, run.start, run.end);
  parser.doc_token(rest_kind, run.end, line.content_end);
  parser.doc_line_end(line);
}

}  // namespace

// `interpolation_end` comes from interpolation_line_end, which accepts only a `$` at the line's
// first byte. That is why the marker is one byte at line.start and no leading white space gets a
// token.
uint32_t parse_interpolation_line(DocParser& parser, uint32_t index, uint32_t interpolation_end) {
  const DocLine& line = parser.lines[index];
  parser.doc_start_node(DocKind::DOC_INTERPOLATION);
  parser.doc_token(DocKind::MARKER, line.start, line.start + 1);
  parser.doc_token(DocKind::TEXT, line.start + 1, interpolation_end);
  parser.doc_token(DocKind::DOC_WHITESPACE, interpolation_end, line.content_end);
  parser.doc_line_end(line);
  parser.doc_finish_node();
  return index + 1;
}

uint32_t parse_fenced_block(DocParser& parser, uint32_t index, const FenceRun& opener) {
  std::optional<uint32_t> closing =
      parser.closing_fences.find(parser.text, parser.lines, index, opener.byte, opener.length());
  // This test comes before any node is started, so the fallback leaves nothing open.
  // parse_paragraph checks for interrupting lines only after its first, so it takes the fence line
  // itself as text and still moves on.
  if (!closing) {
    parser.unclosed_fences.emplace_back(opener.start, opener.end);
    return parse_paragraph(parser, index);
  }
  const DocLine& open_line = parser.lines[index];
  const DocLine& close_line = parser.lines[*closing];
  // Trimmed for the comparison alone: the INFO_STRING token keeps its white space. "``` math " is
  // a math block, "``` math x" is fenced code.
  Span info = trim_unicode_white_space(parser.text, {opener.end, open_line.content_end});
  bool math = parser.text.substr(info.start, info.end - info.start) == "math";
  parser.doc_start_node(math ? DocKind::MATH_BLOCK : DocKind::FENCED_CODE_BLOCK);
  fence_line(parser, open_line, opener, DocKind::INFO_STRING);
  // Runs up to the start of the closing line, so the end of the last code line belongs to the
  // text. A closer directly below the opener leaves the range empty.
  parser.doc_token(math ? DocKind::MATH_TEXT : DocKind::CODE_TEXT, open_line.next_start, close_line.start);
  std::optional<FenceRun> closer = fence_closer(parser.text, close_line);
  require(closer.has_value(), "checked closing fence");
  fence_line(parser, close_line, *closer, DocKind::MARKER);
  parser.doc_finish_node();
  return *closing + 1;
}

uint32_t parse_atx_heading(DocParser& parser, uint32_t index) {
  const DocLine& line = parser.lines[index];
  std::optional<AtxHeading> heading = atx_heading_line(parser.text, line);
  require(heading.has_value(), "checked heading");
  parser.doc_start_node(DocKind::ATX_HEADING);
  parser.doc_token(DocKind::DOC_WHITESPACE, line.start, heading->marker_start);
  parser.doc_token(DocKind::HEADING_MARKER, heading->marker_start, heading->marker_end);
  parser.doc_token(DocKind::DOC_WHITESPACE, heading->marker_end, heading->content_start);
  parse_doc_inlines(parser, heading->content_start, heading->content_end);
  // One marker takes all that the recogniser cut off the end: " ##" with its gap for "## Title
  // ##", or just the trailing spaces when there is no closing run.
  parser.doc_token(DocKind::MARKER, heading->content_end, line.content_end);
  parser.doc_line_end(line);
  parser.doc_finish_node();
  return index + 1;
}

uint32_t parse_thematic_break(DocParser& parser, uint32_t index) {
  const DocLine& line = parser.lines[index];
  parser.doc_start_node(DocKind::THEMATIC_BREAK);
  // Indentation and inner gaps stay in the one marker: " ***" gives four bytes.
  parser.doc_token(DocKind::MARKER, line.start, line.content_end);
  parser.doc_line_end(line);
  parser.doc_finish_node();
  return index + 1;
}

// "$$x$$" gives the markers "$" and "$" around the math text "$x$".
uint32_t parse_math_line(DocParser& parser, uint32_t index) {
  const DocLine& line = parser.lines[index];
  std::optional<MathLine> math = math_line(parser.text, line);
  require(math.has_value(), "checked math block");
  parser.doc_start_node(DocKind::MATH_BLOCK);
  parser.doc_token(DocKind::DOC_WHITESPACE, line.start, math->open);
  // math_line wants at least two bytes, so the two `$` are never the same one; for "$$" the text
  // range between them is empty.
  parser.doc_token(DocKind::MARKER, math->open, math->open + 1);
  parser.doc_token(DocKind::MATH_TEXT, math->open + 1, math->close);
  parser.doc_token(DocKind::MARKER, math->close, math->close + 1);
  parser.doc_token(DocKind::DOC_WHITESPACE, math->close + 1, line.content_end);
  parser.doc_line_end(line);
  parser.doc_finish_node();
  return index + 1;
}

}  // namespace quelm::syntax::markup
