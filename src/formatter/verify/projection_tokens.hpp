#pragma once
// The tokens of a projection text, as the safe mode reads it back. Lists are
// "(" and ")"; atoms run up to the next space, tab, line break or parenthesis,
// except three kinds of atom that may hold those characters:
//
//   (string "a (b)")   a quoted string, through its closing quote (a
//                      backslash escapes the character after it);
//   (char ' ')         the character right after a "char" head, through its
//                      closing quote (same escapes);
//   (var "a)           the raw content of a `var` identifier when it starts
//                      with a quote: from the quote up to the next delimiter.
//
// An unclosed quote runs up to the next delimiter. After a closing quote the
// next token starts at once, delimiter or not: `"a"b` is `"a"` and `b`.

#include <string_view>
#include <vector>

namespace quelm::format {

// The tokens of a projection text one by one, as views into it.
class ProjectionTokenizer {
 public:
  explicit ProjectionTokenizer(std::string_view text) : text_(text) {}
  // The next token; false after the last.
  bool next(std::string_view& token);

 private:
  std::string_view text_;
  size_t pos_ = 0;
  std::string_view previous_;
};

// The tokens of `text`, as views into it.
std::vector<std::string_view> tokenize_projection(std::string_view text);

}  // namespace quelm::format
