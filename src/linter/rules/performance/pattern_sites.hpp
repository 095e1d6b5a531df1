#pragma once
// Regex literals at the pattern positions of Base's string functions:
//
//   occursin(r"abc", s)     contains(s, r"abc")     contains(r"abc")
//   startswith(s, r"abc")   split(s, r"::")         replace(s, r"a" => "b", r"c" => "d")
//
// Rules that suggest a cheaper call than the regex engine read the calls
// through these sites. The lookups look at the tree only; whether the callee
// is Base's is the caller's question.

#include <optional>
#include <string>
#include <vector>

#include "syntax/syntax_tree.hpp"
#include "syntax/typed_tree.hpp"

namespace quelm::linter::rules {

// One plain regex literal at a pattern position of a string function call.
struct PatternSite {
  // The searched string: only for the two-argument `occursin` and `contains`.
  std::optional<syntax::Expr> haystack;
  // The pattern as written between the delimiters (see regex_literal_content).
  std::string content;
  // The CALL_EXPR of the string function.
  syntax::SyntaxNode call;
  // The STRING_LITERAL of the pattern.
  syntax::SyntaxNode pattern;
  // True for `occursin` with two arguments and `contains` with one or two.
  bool is_search = false;
};

// The pattern sites of one node, in argument order: at most one for a call of
// `occursin`, `contains`, `startswith`, `endswith`, `split` or `eachsplit`,
// and one per `=>` argument (from the second on) of a plain `replace`. Empty
// for any other node, and for a pattern that is no plain regex literal.
std::vector<PatternSite> collect_pattern_sites(const syntax::SyntaxNode& node);

// The first site of collect_pattern_sites that searches (`occursin` with two
// arguments, `contains` with one or two), or none.
std::optional<PatternSite> first_search_site(const syntax::SyntaxNode& node);

// The pattern text of a plain regex literal: prefix exactly `r`, no flag
// suffix, no interpolation. The content tokens' source texts joined, with no
// unescaping (`r"a\.b"` gives `a\.b`); the empty text for `r""`. None for any
// other literal.
std::optional<std::string> regex_literal_content(const syntax::SyntaxNode& literal);

// Whether the node is a LITERAL whose number is an INTEGER written `1`
// (not `0x1`, `1.0`, `01` or `-1`).
bool is_literal_one(const syntax::SyntaxNode& node);

}  // namespace quelm::linter::rules
