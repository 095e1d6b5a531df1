/*
 * Turns a parse result into text that can be compared with a golden string. The tree is walked
 * recursively, with whitespace and comments written out like other tokens, so a token attached to
 * the wrong node changes the output. The expectations in check_grammar are independent and do not
 * stop the calling loop, so one run shows each failing row of a table.
 */
#include "grammar_check.hpp"

#include <fmt/format.h>
#include <gtest/gtest.h>

using namespace quelm;
using namespace quelm::syntax;

namespace {

void append_compact(std::string& out, const SyntaxElement& element) {
  if (element.is_token()) {
    out += '"';
    for (char c : element.as_token().text()) {
      // Newlines, quotes and backslashes are escaped to keep a tree on one line with clear token
      // borders; a token holding one quote is written as "\"".
      if (c == '\n')
        out += "\\n";
      else if (c == '"' || c == '\\')
        out += std::string("\\") + c;
      else
        out += c;
    }
    out += '"';
    return;
  }
  out += kind_name(element.kind());
  out += '[';
  bool first = true;
  for (const SyntaxElement& child : element.as_node().children_with_tokens()) {
    if (!first) out += ' ';
    first = false;
    append_compact(out, child);
  }
  out += ']';
}

}  // namespace

std::string compact_tree(const SyntaxNode& node) {
  std::string out;
  bool first = true;
  for (const SyntaxElement& child : node.children_with_tokens()) {
    if (!first) out += ' ';
    first = false;
    append_compact(out, child);
  }
  return out;
}

std::string compact_errors(const std::vector<ParseError>& errors) {
  std::string out;
  for (const ParseError& error : errors) {
    if (!out.empty()) out += "; ";
    // Errors keep the order in which the parser reported them, which need not be the order of
    // their positions.
    out += fmt::format("{}@{}..{} {}", error.kind, error.start, error.end, error.message);
  }
  return out;
}

void check_grammar(const GrammarCase& c) {
  ParseResult result = parse_source(c.source);
  EXPECT_EQ(result.root.text(), c.source) << "lossless: " << c.source;
  EXPECT_EQ(compact_tree(result.root), c.tree) << "source: " << c.source;
  EXPECT_EQ(compact_errors(result.errors), c.errors) << "source: " << c.source;
}
