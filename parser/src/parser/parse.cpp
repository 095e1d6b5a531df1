/*
 * Runs a full parse as one chain: the text is cut into tokens, the tokens become events, the
 * events become the tree, and the checks then read the finished tree together with the notes
 * gathered while building it.
 */
#include "parser/parse.hpp"

#include <cstdint>

#include "common/invariant.hpp"
#include "parser/lexer.hpp"
#include "parser/top_level.hpp"
#include "parser/validation.hpp"

namespace quelm {

ParseResult parse_source(std::string_view text) {
  // Token offsets are 32-bit, so 4294967295 bytes is the longest text whose end offset still fits.
  if (text.size() > UINT32_MAX) invariant_failed("a text of 4 GiB or more cannot be parsed");
  std::vector<LexToken> tokens = lex(text);
  ParseResult result;
  parser::ParseInput input{text, tokens, result.errors};
  parser::RootEvents events = parser::parse_top_level(input);
  parser::release_large_event_buffers();
  CheckNotes notes;
  result.root = parser::build_tree(std::move(events), tokens, text, notes);
  parser::release_large_event_buffers();
  run_post_parse_checks(result.root, notes, result.errors);
  return result;
}

}  // namespace quelm
