#pragma once
// Golden checks for the projection: a source and its s-expression.

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "parser/parse.hpp"
#include "parser/parse_errors.hpp"
#include "parser/sexpr/sexpr.hpp"

namespace sexpr_test {

struct Case {
  const char* source;
  const char* sexpr;
};

inline std::string project(std::string_view source) {
  quelm::ParseResult result = quelm::parse_source(source);
  return quelm::to_sexpr(result.root, result.errors);
}

// The source's tree with errors of our choosing, for marks whose counts and
// offsets the parser alone does not vary.
inline std::string project_with(std::string_view source, std::vector<quelm::ParseError> errors) {
  quelm::ParseResult result = quelm::parse_source(source);
  return quelm::to_sexpr(result.root, errors);
}

inline quelm::ParseError error(quelm::ParseErrorKind kind, uint32_t start, uint32_t end) {
  return {"", start, end, quelm::raw_error_kind(kind)};
}

inline void check(const Case& c) { EXPECT_EQ(project(c.source), c.sexpr) << "source: " << c.source; }

}  // namespace sexpr_test
