#include <string_view>

#include "syntax/docstring/spanned_text.hpp"
#include "syntax/unescape.hpp"

namespace quelm::syntax::docstring {
namespace {

bool is_blank(char c) { return c == ' ' || c == '\t'; }

// The length of the line break at `at`: LF, CR LF or a lone CR; 0 for none.
size_t line_break_at(std::string_view text, size_t at) {
  if (at >= text.size()) return 0;
  if (text[at] == '\n') return 1;
  if (text[at] != '\r') return 0;
  return at + 1 < text.size() && text[at + 1] == '\n' ? 2 : 1;
}

}  // namespace

bool decode_escapes(const SpannedText& in, SpannedText& out) {
  std::string_view text = in.bytes;
  EscapeStream stream{text, 0};
  while (!stream.at_end()) {
    size_t backslash = text.find('\\', stream.position);
    if (backslash == std::string_view::npos) backslash = text.size();
    out.append(in, stream.position, backslash);
    stream.position = backslash;
    if (stream.at_end()) break;

    ++stream.position;
    if (size_t line_break = line_break_at(text, stream.position)) {
      // A line continuation: the backslash, the break and the next line's
      // leading blanks vanish.
      stream.position += line_break;
      while (!stream.at_end() && is_blank(stream.peek())) ++stream.position;
      continue;
    }
    if (!decode_escape(stream, out.bytes)) return false;
    // Every byte of an escape carries the span of the whole escape: \u00e9
    // gives two bytes with one six-byte span.
    TextRange span = joined(in.spans[backslash], in.spans[stream.position - 1]);
    out.spans.resize(out.bytes.size(), span);
  }
  return true;
}

}  // namespace quelm::syntax::docstring
