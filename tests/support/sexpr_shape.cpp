#include "sexpr_shape.hpp"

#include "sexpr/projector.hpp"

namespace quelm::testing {

using K = syntax::SyntaxKind;

std::set<std::string> var_contents(const syntax::SyntaxNode& root) {
  std::set<std::string> out;
  for (const syntax::SyntaxNode& n : root.descendants()) {
    if (n.kind() != K::NONSTANDARD_IDENTIFIER) continue;
    std::string raw;
    for (const syntax::SyntaxElement& e : n.children_with_tokens())
      if (e.is_token() && e.kind() == K::STRING_CONTENT) raw += e.as_token().text();
    out.insert(sexpr::normalize_identifier(sexpr::unescape_raw_content(raw)));
    out.insert("@" + raw);
  }
  return out;
}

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

}  // namespace quelm::testing
