/*
 * Turns syntax trees and error lists into single-line strings. append_compact writes one element
 * depth first into a shared buffer, and compact_tree calls it for each child of the given node.
 */
#include "compact_form.hpp"

#include "support/parse_error_text.hpp"

using namespace quelm;
using namespace quelm::syntax;

namespace {

void append_compact(std::string& out, const SyntaxElement& element) {
  if (element.is_token()) {
    out += '"';
    for (char c : element.as_token().text()) {
      // Only line feed, quote and backslash are escaped; a tab or carriage return is copied raw.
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
    // No separator is written while the string is empty, so an empty list gives an empty string.
    if (!out.empty()) out += "; ";
    out += quelm::testing::error_text(error);
  }
  return out;
}
