#include "markup/grammar/inline_parser.hpp"

#include <array>

#include "markup/grammar/inlines.hpp"

namespace quelm::syntax::markup {

namespace {

// The bytes that may start a construct; "-" does only before another "-".
constexpr std::array<bool, 256> TRIGGERS = [] {
  std::array<bool, 256> set{};
  for (unsigned char byte : std::string_view("!$*<[\\_`-")) set[byte] = true;
  return set;
}();

}  // namespace

void parse_inline_range(InlineContext& context, uint32_t start, uint32_t end, uint32_t depth) {
  std::string_view text = context.text;
  uint32_t pending = start;
  uint32_t position = start;
  while (position < end) {
    // Bytes of multi-byte characters are never triggers, so stepping bytes
    // skips whole characters.
    while (position < end && !TRIGGERS[static_cast<unsigned char>(text[position])]) ++position;
    if (position >= end) break;
    if (text[position] == '-' && (position + 1 >= end || text[position + 1] != '-')) {
      ++position;
      continue;
    }
    context.parser.doc_token(DocKind::TEXT, pending, position);
    if (std::optional<uint32_t> after = parse_inline_construct(context, position, end, depth)) {
      pending = position = *after;
    } else {
      // A failed trigger starts the next text: "a*b" gives "a" and "*b".
      pending = position++;
    }
  }
  context.parser.doc_token(DocKind::TEXT, pending, end);
}

void parse_doc_inlines(DocParser& parser, uint32_t start, uint32_t end) {
  if (start >= end) return;
  parser.inline_tables.reset(parser.text, start, end);
  InlineContext context{parser, parser.inline_tables, parser.text};
  parse_inline_range(context, start, end, 0);
}

}  // namespace quelm::syntax::markup
