#include "formatter/verify/projection_tokens.hpp"

namespace quelm::format {

namespace {

bool is_space(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

bool is_delimiter(char c) { return is_space(c) || c == '(' || c == ')'; }

size_t next_delimiter(std::string_view text, size_t pos) {
  while (pos < text.size() && !is_delimiter(text[pos])) ++pos;
  return pos;
}

// The end of the token opened by the quote at `open`: after its closing
// quote, or at the next delimiter when none closes it. The scans stay linear
// in all: a token never starts right after a backslash, so once a scan has
// found no closing quote, every later quote of its kind is escaped and none
// of them opens another scan.
size_t quoted_token_end(std::string_view text, size_t open) {
  char quote = text[open];
  for (size_t i = open + 1; i < text.size(); ++i) {
    if (text[i] == '\\')
      ++i;
    else if (text[i] == quote)
      return i + 1;
  }
  return next_delimiter(text, open + 1);
}

}  // namespace

std::vector<std::string_view> tokenize_projection(std::string_view text) {
  std::vector<std::string_view> tokens;
  tokens.reserve(text.size() / 4);
  std::string_view previous;
  size_t pos = 0;
  while (pos < text.size()) {
    char c = text[pos];
    if (is_space(c)) {
      ++pos;
      continue;
    }
    size_t end;
    if (c == '(' || c == ')')
      end = pos + 1;
    else if ((c == '"' && previous != "var") || (c == '\'' && previous == "char"))
      end = quoted_token_end(text, pos);
    else
      end = next_delimiter(text, pos + 1);
    previous = tokens.emplace_back(text.substr(pos, end - pos));
    pos = end;
  }
  return tokens;
}

}  // namespace quelm::format
