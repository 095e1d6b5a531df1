/*
 * Trims Unicode white space off a span and gives the result as positions in the same text.
 */
#include "markup/grammar/line_text.hpp"

#include "common/unicode_text.hpp"

namespace quelm::syntax::markup {

Span trim_unicode_white_space(std::string_view text, Span span) {
  std::string_view inner = unicode::trim_white_space(text.substr(span.start, span.end - span.start));
  // With nothing left, the whole span counts as leading space.
  if (inner.empty()) return {span.end, span.end};
  auto start = static_cast<uint32_t>(inner.data() - text.data());
  return {start, start + static_cast<uint32_t>(inner.size())};
}

}  // namespace quelm::syntax::markup
