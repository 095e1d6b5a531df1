/*
 * Finds the end of a word in one pass over the bytes, testing ASCII directly and asking the
 * Unicode lookup only from 0x80 up.
 */
#include "markup/doc_access/word_end.hpp"

#include "common/unicode_text.hpp"

namespace quelm::syntax::doc_access {

size_t word_end(std::string_view text, bool semicolon_ends) {
  for (size_t i = 0; i < text.size(); ++i) {
    auto byte = static_cast<unsigned char>(text[i]);
    if (byte == ';' && semicolon_ends) return i;
    if (byte < 0x80 ? (byte == ' ' || (byte >= 0x09 && byte <= 0x0D)) : unicode::white_space_at(text, i)) return i;
  }
  return text.size();
}

}  // namespace quelm::syntax::doc_access
