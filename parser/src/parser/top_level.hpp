#pragma once
// The stages of a full parse after lexing: the top-level loop, docstring
// marks and the tree builder.

#include <vector>

#include "parser/core.hpp"

namespace quelm::parser {

// The events of ROOT's content for the whole text.
EventList parse_top_level(ParseInput& in);

// Which events a DOC node starts before and ends after.
struct DocMarks {
  std::vector<bool> starts;
  std::vector<bool> ends;
  size_t count = 0;
};
// A plain string literal followed by a node (with nothing but whitespace,
// comments and at most one line break between them) documents that node, at
// the top level and directly inside TOPLEVEL_SEMICOLON and BLOCK nodes.
DocMarks mark_docstrings(const EventList& events, const std::vector<LexToken>& tokens);

// The tree of the events, with the DOC nodes of `marks`.
SyntaxNode build_tree(const EventList& events, const DocMarks& marks, const std::vector<LexToken>& tokens,
                      std::string_view text);

}  // namespace quelm::parser
