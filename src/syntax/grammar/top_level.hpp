#pragma once
// The stages of a full parse after lexing: the top-level loop and the tree
// builder.

#include <vector>

#include "syntax/checks/validation.hpp"
#include "syntax/grammar/core.hpp"

namespace quelm::syntax::grammar {

// The events of ROOT's content, in parts that follow one another: large
// top-level lines keep their own buffers rather than being copied into one.
// The Chunk events among them stand for the chunks, by index.
struct RootEvents {
  std::vector<EventList> parts;
  std::vector<EventList> chunks;
};

// The events of ROOT's content for the whole text.
RootEvents parse_top_level(ParseInput& in);

// The tree of the events. A plain string literal followed by a node (with
// nothing but whitespace, comments and at most one line break between them)
// documents that node, at the top level and directly inside TOPLEVEL_SEMICOLON
// and BLOCK nodes: the two and the trivia between become a DOC node.
// `notes` receives what the post-parse checks need. Each part and chunk of
// the events is handed back as soon as the builder is past it, and so is
// the memory of the tokens before it.
SyntaxNode build_tree(RootEvents&& events, std::vector<LexToken>&& tokens, std::string_view text, CheckNotes& notes);

}  // namespace quelm::syntax::grammar
