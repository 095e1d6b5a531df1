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

bool ProjectionTokenizer::next(std::string_view& token) {
  while (pos_ < text_.size() && is_space(text_[pos_])) ++pos_;
  if (pos_ == text_.size()) return false;
  char c = text_[pos_];
  size_t end;
  if (c == '(' || c == ')')
    end = pos_ + 1;
  else if ((c == '"' && previous_ != "var") || (c == '\'' && previous_ == "char"))
    end = quoted_token_end(text_, pos_);
  else
    end = next_delimiter(text_, pos_ + 1);
  token = previous_ = text_.substr(pos_, end - pos_);
  pos_ = end;
  return true;
}

std::vector<std::string_view> tokenize_projection(std::string_view text) {
  std::vector<std::string_view> tokens;
  ProjectionTokenizer tokenizer(text);
  for (std::string_view token; tokenizer.next(token);) tokens.push_back(token);
  return tokens;
}

}  // namespace quelm::format
