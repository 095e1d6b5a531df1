/*
 * Runs a full parse as a fixed pipeline: the text is lexed, the grammar turns tokens into events,
 * the events and tokens become the tree, and the finished tree is checked. Grammar and checks
 * share one error list, so the order of the stages fixes the order of the errors.
 */
#include "syntax/parse.hpp"

#include <cstdint>

#include "common/invariant.hpp"
#include "syntax/checks/validation.hpp"
#include "syntax/grammar/top_level.hpp"
#include "syntax/lexer.hpp"

namespace quelm::syntax {

ParseResult parse_source(std::string_view text) {
  // Error offsets are uint32_t, so a longer text could not be addressed.
  if (text.size() > UINT32_MAX) invariant_failed("a text of 4 GiB or more cannot be parsed");
  std::vector<LexToken> tokens = lex(text);
  ParseResult result;
  grammar::RootEvents events;
  {
    // The input's look-up tables go before the tree is built.
    grammar::ParseInput input{text, tokens, result.errors};
    events = grammar::parse_top_level(input);
  }
  grammar::release_large_event_buffers();
  CheckNotes notes;
  // The tokens are moved away here, so the grammar must be done with them.
  result.root = grammar::build_tree(std::move(events), std::move(tokens), text, notes);
  grammar::release_large_event_buffers();
  run_post_parse_checks(result.root, notes, result.errors);
  return result;
}

std::string parse_and_reconstruct(std::string_view text) {
  ParseResult result = parse_source(text);
  std::string rebuilt;
  rebuilt.reserve(text.size());
  for (const SyntaxToken& token : result.root.tokens()) rebuilt += token.text();
  return rebuilt;
}

}  // namespace quelm::syntax
