// The `@ref` and `@id` forms of link destinations.

#include "common/unicode_text.hpp"
#include "markup/doc_access/word_end.hpp"
#include "markup/doc_accessors.hpp"

namespace quelm::syntax {

FirstWord split_first_word(std::string_view text) {
  size_t end = doc_access::word_end(text);
  return {text.substr(0, end), unicode::trim_white_space(text.substr(end))};
}

LinkDestination link_destination_kind(std::string_view destination) {
  std::string_view word = split_first_word(unicode::trim_white_space(destination)).word;
  if (word == "@ref") return {LinkDestinationKind::Ref};
  if (word == "@id") return {LinkDestinationKind::Id};
  return {LinkDestinationKind::Other, word.substr(std::min(word.find_first_not_of('@'), word.size()))};
}

LinkDestination link_destination_kind(const DocSyntaxToken& destination) {
  return link_destination_kind(destination.text());
}

std::optional<TextRange> ref_target_range(const DocSyntaxToken& destination) {
  std::string_view text = destination.text();
  std::string_view trimmed_start = unicode::trim_white_space_start(text);
  std::string_view trimmed = unicode::trim_white_space_end(trimmed_start);
  size_t word_end = doc_access::word_end(trimmed);
  if (word_end == trimmed.size()) return std::nullopt;
  // The trimmed text ends in a character that is not white space, so a
  // target follows the white space after the word.
  size_t target = trimmed.size() - unicode::trim_white_space_start(trimmed.substr(word_end)).size();
  auto base = static_cast<uint32_t>(destination.offset() + (text.size() - trimmed_start.size()));
  return TextRange{base + static_cast<uint32_t>(target), base + static_cast<uint32_t>(trimmed.size())};
}

}  // namespace quelm::syntax
