// The entry of the markup parser and its block dispatch: at each line the
// first rule that applies builds its block and says where parsing goes on.

#include "common/invariant.hpp"
#include "markup/doc_markup.hpp"
#include "markup/grammar/blocks.hpp"

namespace quelm::syntax {

namespace markup {

namespace {

// list_marker accepts any number of spaces before the marker; the limit here leaves deeper lines
// to the indented code rule.
bool starts_list(std::string_view text, const DocLine& line) {
  std::optional<ListMarker> marker = list_marker(text, line.start, line.content_end);
  return marker && marker->start - line.start < 4;
}

// Returns the index of the first line the block did not take. The order of the tests settles lines
// that several rules accept: "- - -" is a list because starts_list runs before is_thematic_break,
// while "***" is no list marker and reaches the break.
uint32_t parse_block(DocParser& parser, uint32_t index) {
  std::string_view text = parser.text;
  const DocLine& line = parser.lines[index];
  if (is_blank(text, line)) {
    parser.doc_token(DocKind::BLANK_LINE, line.start, line.next_start);
    return index + 1;
  }
  if (std::optional<uint32_t> end = interpolation_line_end(text, line))
    return parse_interpolation_line(parser, index, *end);
  if (std::optional<FenceRun> opener = fence_opener(text, line)) return parse_fenced_block(parser, index, *opener);
  if (atx_heading_line(text, line)) return parse_atx_heading(parser, index);
  if (starts_table(parser, index)) return parse_table(parser, index);
  if (quote_line(text, line)) return parse_block_quote(parser, index);
  if (admonition_start(text, line)) return parse_admonition(parser, index);
  if (footnote_definition_start(text, line)) return parse_footnote_definition(parser, index);
  if (starts_list(text, line)) return parse_list(parser, index, line.start, 1);
  // At the top level no container indents the code, hence width 0. indented_code_start accepts
  // every line that passes this test, so the block takes at least one line.
  if (leading_spaces(text, line) >= 4 || text[line.start] == '\t') return parse_indented_code(parser, index, 0);
  if (is_thematic_break(text, line)) return parse_thematic_break(parser, index);
  if (math_line(text, line)) return parse_math_line(parser, index);
  // Looks one line ahead, and stands near the end because it does not test the title line itself:
  // the earlier rules must have refused it first.
  if (index + 1 < parser.lines.size() && is_setext_underline(text, parser.lines[index + 1]))
    return parse_setext_heading(parser, index);
  return parse_paragraph(parser, index);
}

}  // namespace

}  // namespace markup

DocParseResult parse_documentation(std::string_view text) {
  require(text.size() < (uint64_t{1} << 32),
          "a documentation text of 4 GiB or more: the markup tree's offsets are 32-bit");
  markup::DocParser parser(text);
  parser.doc_start_node(DocKind::DOC_ROOT);
  for (uint32_t index = 0; index < parser.lines.size();)
    index = markup::consumed(index, markup::parse_block(parser, index));
  parser.doc_finish_node();
  DocParseResult result;
  result.root = DocSyntaxNode(tree::Node::new_root(parser.builder.finish()));
  // parse_fenced_block fills this list during the loop, so it is complete only here.
  result.unclosed_fences = std::move(parser.unclosed_fences);
  return result;
}

}  // namespace quelm::syntax
