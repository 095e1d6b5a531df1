#pragma once
// Syntax errors as the tests print them, their kinds by name.

#include <string>
#include <vector>

#include "syntax/parse.hpp"

namespace quelm::testing {

// "TrailingTokens@7..8 trailing tokens after statement"; a number that names
// no kind stands in for the name.
std::string error_text(const syntax::ParseError& error);

// One error per line, each ended by a newline.
std::string error_lines(const std::vector<syntax::ParseError>& errors);

}  // namespace quelm::testing
