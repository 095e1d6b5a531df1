#pragma once
// The parse entry: Julia source text in, lossless syntax tree and syntax
// errors out. Parsing never fails; errors are data.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "syntax/syntax_tree.hpp"

namespace quelm::syntax {

struct ParseError {
  std::string message;
  uint32_t start = 0;  // byte offsets; start == end marks a position
  uint32_t end = 0;
  uint8_t kind = 0;  // the error's category, 0 to 51 and up (see parse_errors.hpp)

  friend bool operator==(const ParseError&, const ParseError&) = default;
};

struct ParseResult {
  std::vector<ParseError> errors;  // in the order they were found
  SyntaxNode root;
};

// Parses a whole text (below 4 GiB; callers refuse longer ones at their input
// boundary).
ParseResult parse_source(std::string_view text);

// The text rebuilt from the tree's tokens of a parse of `text`.
std::string parse_and_reconstruct(std::string_view text);

}  // namespace quelm::syntax
