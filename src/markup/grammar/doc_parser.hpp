#pragma once
// The state of one parse of a docstring's markup, lent to every block and
// inline function: the text, its lines (computed once), the tree builder with
// its node cache, and the unclosed fences found so far.

#include <cstdint>
#include <string_view>
#include <utility>
#include <vector>

#include "markup/doc_tree.hpp"
#include "markup/grammar/closing_fences.hpp"
#include "markup/grammar/inline_tables.hpp"
#include "tree/builder.hpp"

namespace quelm::syntax::markup {

// One line of the text. The content ends before the "\n", and before a "\r"
// right in front of it, so "\r\n" is one line end; a last line without "\n"
// ends at the text's end. Texts are below 4 GiB, so offsets fit 32 bits.
struct DocLine {
  uint32_t start;
  uint32_t content_end;
  uint32_t next_start;
};

// A text that ends in "\n" gets no empty line after it; the empty text has none.
std::vector<DocLine> doc_lines(std::string_view text);

struct DocParser {
  explicit DocParser(std::string_view text) : text(text), lines(doc_lines(text)) {}

  std::string_view text;
  std::vector<DocLine> lines;
  tree::GreenBuilder builder;
  std::vector<std::pair<uint32_t, uint32_t>> unclosed_fences;
  ClosingFences closing_fences;
  // The inline parser's search tables, rebuilt for each range it parses.
  InlineTables inline_tables;

  void doc_start_node(DocKind kind) { builder.start_node(raw_doc_kind(kind)); }
  // Adds nothing for an empty range: the tree has no empty tokens.
  void doc_token(DocKind kind, uint32_t start, uint32_t end) {
    if (start < end) builder.token(raw_doc_kind(kind), text.substr(start, end - start));
  }
  void doc_finish_node() { builder.finish_node(); }
  // The line end of a line that belongs to a block structure.
  void doc_line_end(const DocLine& line) { doc_token(DocKind::DOC_NEWLINE, line.content_end, line.next_start); }

  std::string_view content(const DocLine& line) const { return text.substr(line.start, line.content_end - line.start); }
};

}  // namespace quelm::syntax::markup
