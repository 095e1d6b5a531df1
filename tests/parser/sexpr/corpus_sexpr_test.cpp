// The projection over real code: every construct of a valid file has a
// projection, and every file, valid or cut short, gives one balanced
// s-expression.

#include <gtest/gtest.h>

#include <map>
#include <random>
#include <set>

#include "parser/corpus/corpus_files.hpp"
#include "parser/parse.hpp"
#include "parser/sexpr/projector.hpp"
#include "parser/sexpr/sexpr.hpp"

using namespace quelm;

namespace {

using K = SyntaxKind;

// What the projection writes as the content of a `(var ...)` list: a `var`
// identifier's decoded content, or a `var` macro name's raw one after "@".
std::set<std::string> var_contents(const SyntaxNode& root) {
  std::set<std::string> out;
  for (const SyntaxNode& n : root.descendants()) {
    if (n.kind() != K::NONSTANDARD_IDENTIFIER) continue;
    std::string raw;
    for (const SyntaxElement& e : n.children_with_tokens())
      if (e.is_token() && e.kind() == K::STRING_CONTENT) raw += e.as_token().text();
    out.insert(sexpr::normalize_identifier(sexpr::unescape_raw_content(raw)));
    out.insert("@" + raw);
  }
  return out;
}

struct Shape {
  bool balanced = false;
  std::string problem;
  std::map<std::string, size_t> unsupported;  // kind name -> count
};

// Parentheses are counted outside the atoms that may hold them unbalanced:
// double-quoted string atoms (backslash escapes), the quoted character of a
// "(char '...')" list, and the raw content of a "(var ...)" list. That content
// has no delimiter of its own, so it is recognised as one of the contents the
// tree holds, followed by the list's end or its "(error-t)" mark.
Shape shape_of(std::string_view text, const std::set<std::string>& vars) {
  Shape shape;
  if (!text.starts_with("(toplevel")) {
    shape.problem = "does not start with (toplevel";
    return shape;
  }
  size_t depth = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (c == '"') {
      for (++i; i < text.size() && text[i] != '"'; ++i)
        if (text[i] == '\\') ++i;
      if (i >= text.size()) {
        shape.problem = "unclosed string atom";
        return shape;
      }
    } else if (c == '(') {
      std::string_view rest = text.substr(i);
      if (depth == 0 && i > 0) {
        shape.problem = "more than one s-expression at " + std::to_string(i);
        return shape;
      }
      ++depth;
      if (rest.starts_with("(unsupported ")) {
        size_t end = rest.find(')');
        ++shape.unsupported[std::string(rest.substr(13, end == std::string_view::npos ? 0 : end - 13))];
      } else if (rest.starts_with("(char '")) {
        for (i += 7; i < text.size() && text[i] != '\''; ++i)
          if (text[i] == '\\') ++i;
      } else if (rest.starts_with("(var ")) {
        std::string_view content = rest.substr(5);
        size_t skip = 0;
        for (const std::string& v : vars)
          if (v.size() > skip && content.starts_with(v) &&
              (content.substr(v.size()).starts_with(")") || content.substr(v.size()).starts_with(" (error-t))")))
            skip = v.size();
        i += 4 + skip;
      }
    } else if (c == ')') {
      if (depth == 0) {
        shape.problem = "unmatched ) at " + std::to_string(i);
        return shape;
      }
      --depth;
    }
  }
  if (depth != 0) {
    shape.problem = std::to_string(depth) + " unclosed (";
    return shape;
  }
  shape.balanced = true;
  return shape;
}

std::string describe(const std::map<std::string, size_t>& kinds) {
  std::string out;
  for (const auto& [kind, count] : kinds) out += " " + kind + " x" + std::to_string(count);
  return out;
}

}  // namespace

TEST(CorpusSexpr, CheckerSkipsAtomsThatHoldParentheses) {
  std::set<std::string> vars = {"a) (b", "@x(y"};
  EXPECT_TRUE(shape_of("(toplevel (string \"a)\\\"(\") (char ')') (var a) (b) (var @x(y (error-t)))", vars).balanced);
  // The content of var"a (b": balanced only when the content is known.
  EXPECT_TRUE(shape_of("(toplevel (var a (b))", {"a (b"}).balanced);
  EXPECT_FALSE(shape_of("(toplevel (var a (b))", {}).balanced);
  EXPECT_FALSE(shape_of("(toplevel x) (y)", {}).balanced);
  EXPECT_FALSE(shape_of("(toplevel (x)", {}).balanced);
  EXPECT_EQ(shape_of("(toplevel (unsupported ARG) (unsupported ARG))", {}).unsupported.at("ARG"), 2u);
}

TEST(CorpusSexpr, ValidFilesProjectEveryConstruct) {
  const auto& files = corpus_files();
  if (files.empty()) GTEST_SKIP() << "no corpus at " << corpus_location();
  std::map<std::string, size_t> unsupported_total;
  for (const CorpusFile& file : files) {
    ParseResult result = parse_source(file.text);
    if (!result.errors.empty()) continue;
    Shape shape = shape_of(to_sexpr(result.root, result.errors), var_contents(result.root));
    EXPECT_TRUE(shape.balanced) << file.path << ": " << shape.problem;
    if (!shape.unsupported.empty()) ADD_FAILURE() << file.path << ": unsupported" << describe(shape.unsupported);
    for (const auto& [kind, count] : shape.unsupported) unsupported_total[kind] += count;
  }
  EXPECT_TRUE(unsupported_total.empty()) << "unsupported over the corpus:" << describe(unsupported_total);
}

TEST(CorpusSexpr, TruncatedFilesGiveOneBalancedExpression) {
  const auto& files = corpus_files();
  if (files.empty()) GTEST_SKIP() << "no corpus at " << corpus_location();
  std::mt19937 rng(11);
  for (const CorpusFile& file : files) {
    if (file.text.empty()) continue;
    for (int cut = 0; cut < 20; ++cut) {
      std::string prefix = file.text.substr(0, rng() % file.text.size());
      ParseResult result = parse_source(prefix);
      Shape shape = shape_of(to_sexpr(result.root, result.errors), var_contents(result.root));
      ASSERT_TRUE(shape.balanced) << file.path << " cut at " << prefix.size() << ": " << shape.problem;
    }
  }
}
