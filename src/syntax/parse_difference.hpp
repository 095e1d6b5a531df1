#pragma once
// Whether two parses are the same: the same tree (kinds, ranges and token
// texts, element by element in preorder) and the same errors (kind,
// message, offsets) in the same order. What checks a reparse against a full
// parse.

#include <optional>
#include <string>

#include "syntax/parse.hpp"

namespace quelm::syntax {

// The first difference between two parses, as one line ("tree: IDENT@4..7
// \"abc\" against IDENT@4..6 \"ab\"", "error 2: ..."), or none when they are
// the same.
std::optional<std::string> parse_difference(const ParseResult& a, const ParseResult& b);

}  // namespace quelm::syntax
