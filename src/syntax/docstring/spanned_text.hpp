#pragma once
// A docstring text while it is built: every byte with the file span that
// produced it. Each step of docstring_text reads one of these and writes the
// next; the spans are compressed into a DocSourceMap at the end.

#include <string>
#include <vector>

#include "syntax/doc_source_map.hpp"

namespace quelm::syntax::docstring {

struct SpannedText {
  std::string bytes;
  std::vector<TextRange> spans;  // spans[i] produced bytes[i]

  size_t size() const { return bytes.size(); }
  void push(char byte, TextRange span) {
    bytes.push_back(byte);
    spans.push_back(span);
  }
  // Bytes begin to end - 1 of `from`, with their spans.
  void append(const SpannedText& from, size_t begin, size_t end) {
    bytes.append(from.bytes, begin, end - begin);
    spans.insert(spans.end(), from.spans.begin() + static_cast<ptrdiff_t>(begin),
                 from.spans.begin() + static_cast<ptrdiff_t>(end));
  }
  void clear() {
    bytes.clear();
    spans.clear();
  }
  void reserve(size_t n) {
    bytes.reserve(n);
    spans.reserve(n);
  }
};

// The span from the start of `first` to the end of `last`.
inline TextRange joined(TextRange first, TextRange last) { return {first.start, last.end}; }

// Raw literals: a run of backslashes before a double quote or at the end of
// the text is halved, and an odd one also writes the quote it escapes.
//   raw"a\\\"b"  ->  a\"b        raw"a\\b"  ->  a\\b
void halve_raw_backslashes(const SpannedText& in, SpannedText& out);

// Triple-quoted literals: CR LF and a lone CR each become one LF.
void normalize_line_ends(const SpannedText& in, SpannedText& out);

// Triple-quoted literals: drops a line break right after the opening
// delimiter and the common indentation of the later lines.
void dedent(const SpannedText& in, SpannedText& out);

// Literals without prefix: decodes escapes and removes line continuations;
// false at a malformed escape.
bool decode_escapes(const SpannedText& in, SpannedText& out);

}  // namespace quelm::syntax::docstring
