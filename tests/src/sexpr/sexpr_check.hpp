#pragma once
// Helpers for the projection's tests that compute their trees or errors:
// tables of inputs and s-expressions, and a source's projection with the
// parser's errors or errors of the test's choosing. Plain sources and their
// s-expressions are case files, tests/data/sexpr.

#include <string>
#include <string_view>
#include <vector>

#include "sexpr/sexpr.hpp"
#include "syntax/parse.hpp"
#include "syntax/parse_errors.hpp"

namespace sexpr_test {

struct Case {
  const char* source;
  const char* sexpr;
};

inline std::string project(std::string_view source) {
  quelm::syntax::ParseResult result = quelm::syntax::parse_source(source);
  return quelm::sexpr::to_sexpr(result.root, result.errors);
}

// The source's tree with errors of our choosing, for marks whose counts and
// offsets the parser alone does not vary.
inline std::string project_with(std::string_view source, std::vector<quelm::syntax::ParseError> errors) {
  quelm::syntax::ParseResult result = quelm::syntax::parse_source(source);
  return quelm::sexpr::to_sexpr(result.root, errors);
}

inline quelm::syntax::ParseError error(quelm::syntax::ParseErrorKind kind, uint32_t start, uint32_t end) {
  return {"", start, end, quelm::syntax::raw_error_kind(kind)};
}

}  // namespace sexpr_test
