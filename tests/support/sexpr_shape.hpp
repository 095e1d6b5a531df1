// The outline of a projection: whether it is one balanced s-expression, and
// which kinds it could not project.
#pragma once

#include <map>
#include <set>
#include <string>
#include <string_view>

#include "syntax/parse.hpp"

namespace quelm::testing {

// What the projection writes as the content of a `(var ...)` list: a `var`
// identifier's decoded content, or a `var` macro name's raw one after "@".
std::set<std::string> var_contents(const syntax::SyntaxNode& root);

struct Shape {
  bool balanced = false;
  std::string problem;
  std::map<std::string, size_t> unsupported;  // kind name -> count
};

// Parentheses are counted outside the atoms that may hold them unbalanced
// (string atoms, quoted characters, and the raw content of "(var ...)", one
// of `vars`).
Shape shape_of(std::string_view text, const std::set<std::string>& vars);

}  // namespace quelm::testing
