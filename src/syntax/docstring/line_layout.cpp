#include <algorithm>
#include <optional>
#include <string_view>

#include "syntax/docstring/spanned_text.hpp"

namespace quelm::syntax::docstring {
namespace {

bool is_blank(char c) { return c == ' ' || c == '\t'; }

// One line of the text: bytes begin to end - 1, then an LF when `has_lf`.
struct Line {
  size_t begin;
  size_t end;
  bool has_lf;
};

// The line that starts at `begin`.
Line line_at(std::string_view text, size_t begin) {
  size_t lf = text.find('\n', begin);
  if (lf == std::string_view::npos) return {begin, text.size(), false};
  return {begin, lf, true};
}

size_t indentation_length(std::string_view text, const Line& line) {
  size_t at = line.begin;
  while (at < line.end && is_blank(text[at])) ++at;
  return at - line.begin;
}

// The longest common prefix of the indentations of the later lines: the
// middle lines that hold more than blanks, and the last line, whose
// indentation is all of it (the closing delimiter's column).
std::string_view common_indentation(std::string_view text) {
  Line line = line_at(text, 0);
  std::optional<std::string_view> common;
  while (line.has_lf) {
    line = line_at(text, line.end + 1);
    size_t indent = indentation_length(text, line);
    bool is_last = !line.has_lf;
    if (!is_last && indent == line.end - line.begin) continue;
    std::string_view own = text.substr(line.begin, indent);
    if (!common) {
      common = own;
      continue;
    }
    size_t same = std::mismatch(common->begin(), common->end(), own.begin(), own.end()).first - common->begin();
    common = common->substr(0, same);
  }
  return common.value_or(std::string_view());
}

}  // namespace

void normalize_line_ends(const SpannedText& in, SpannedText& out) {
  size_t n = in.size();
  for (size_t i = 0; i < n; ++i) {
    if (in.bytes[i] != '\r') {
      out.push(in.bytes[i], in.spans[i]);
    } else if (i + 1 < n && in.bytes[i + 1] == '\n') {
      out.push('\n', joined(in.spans[i], in.spans[i + 1]));
      ++i;
    } else {
      out.push('\n', in.spans[i]);
    }
  }
}

void dedent(const SpannedText& in, SpannedText& out) {
  std::string_view text = in.bytes;
  size_t strip = common_indentation(text).size();
  Line line = line_at(text, 0);
  // A line break right after the opening delimiter is not part of the text.
  bool drop_first = line.begin == line.end;
  if (!drop_first) out.append(in, line.begin, line.end + (line.has_lf ? 1 : 0));
  while (line.has_lf) {
    line = line_at(text, line.end + 1);
    // Whatever the first bytes are: a blank line shorter than the
    // indentation becomes empty.
    size_t from = line.begin + std::min(strip, line.end - line.begin);
    out.append(in, from, line.end + (line.has_lf ? 1 : 0));
  }
}

}  // namespace quelm::syntax::docstring
