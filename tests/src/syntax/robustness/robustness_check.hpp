// What every input, however hostile, must give: a tree that holds the text
// byte for byte and keeps the tree checker's rules, error ranges inside the
// text, the same text back through parse_and_reconstruct, and one balanced
// s-expression.
#pragma once

#include <string>
#include <string_view>

#include <gtest/gtest.h>

#include "syntax/parse.hpp"

namespace quelm::testing {

// Checks the invariants above and returns the parse for further checks.
syntax::ParseResult check_robust(std::string_view text, std::string_view name);

// The bytes of `piece` repeated `times` times.
std::string repeated(std::string_view piece, size_t times);

}  // namespace quelm::testing
