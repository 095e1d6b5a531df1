#pragma once
// The block parser's functions. Each takes the index of its first line,
// appends its block to the open node and returns the index of the first line
// it did not consume. Builders whose recogniser the caller already ran run it
// again and stop with "checked ..." should the two disagree.

#include <cstdint>

#include "markup/grammar/doc_parser.hpp"
#include "markup/grammar/recognisers.hpp"

namespace quelm::syntax::markup {

// Leaf blocks.
uint32_t parse_interpolation_line(DocParser& parser, uint32_t line, uint32_t interpolation_end);
// An opener without a closing line is recorded as unclosed and starts a paragraph.
uint32_t parse_fenced_block(DocParser& parser, uint32_t line, const FenceRun& opener);
uint32_t parse_atx_heading(DocParser& parser, uint32_t line);
uint32_t parse_table(DocParser& parser, uint32_t line);
uint32_t parse_thematic_break(DocParser& parser, uint32_t line);
uint32_t parse_math_line(DocParser& parser, uint32_t line);
uint32_t parse_setext_heading(DocParser& parser, uint32_t line);
uint32_t parse_paragraph(DocParser& parser, uint32_t line);
uint32_t parse_indented_code(DocParser& parser, uint32_t line, uint32_t width);

// Whether a table starts at the line: it holds an unescaped "|" and the next
// line is a delimiter row.
bool starts_table(const DocParser& parser, uint32_t line);

// Containers.
uint32_t parse_block_quote(DocParser& parser, uint32_t line);
uint32_t parse_admonition(DocParser& parser, uint32_t line);
uint32_t parse_footnote_definition(DocParser& parser, uint32_t line);
// The blank lines, paragraphs and lists indented by a tab or four spaces
// under an admonition or a footnote definition.
uint32_t parse_indented_body(DocParser& parser, uint32_t line);

// Deeper lists than this do not nest: their marker lines continue the
// innermost item, so that the parser's recursion stays bounded.
inline constexpr uint32_t MAX_LIST_DEPTH = 1000;

// A list whose first marker `list_marker` finds from `from` exactly as the
// caller found it: in an indented body "\t- item" has its marker after the
// tab, where a search from the line start would find none. `depth` counts
// this list and the lists around it.
uint32_t parse_list(DocParser& parser, uint32_t line, uint32_t from, uint32_t depth);

// What a loop over block functions calls with each result: a function that
// consumed no line would make it repeat forever.
inline uint32_t consumed(uint32_t before, uint32_t after) {
  require(after > before, "a block consumed no line");
  return after;
}

}  // namespace quelm::syntax::markup
