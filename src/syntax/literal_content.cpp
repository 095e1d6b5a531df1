#include "syntax/literal_content.hpp"

#include "common/utf8.hpp"
#include "syntax/unescape.hpp"

namespace quelm::syntax {
namespace {

// The byte length of the first character of bytes that need not be UTF-8,
// counted as Julia counts characters: a lead byte takes the continuation
// bytes it asks for as far as they are there ("\xe2\x88" is one character),
// and any other byte stands alone.
size_t first_character_length(std::string_view bytes) {
  auto lead = static_cast<unsigned char>(bytes[0]);
  // ASCII, a stray continuation byte and 0xF8 to 0xFF stand alone.
  size_t wanted = 0;
  if (lead >= 0xC0 && lead <= 0xF7) wanted = lead >= 0xF0 ? 3 : lead >= 0xE0 ? 2 : 1;
  size_t length = 1;
  while (length <= wanted && length < bytes.size() && utf8::is_continuation(static_cast<unsigned char>(bytes[length])))
    ++length;
  return length;
}

}  // namespace

CharacterContent decode_character_content(std::string_view content) {
  CharacterContent result;
  if (content.empty()) {
    result.verdict.fault = ContentFault::EmptyCharacter;
    return result;
  }
  EscapeStream stream{content, 0};
  while (!stream.at_end()) {
    size_t at = stream.position++;
    if (content[at] != '\\') {
      result.bytes += content[at];
      continue;
    }
    if (!decode_escape(stream, result.bytes)) {
      result.verdict = {ContentFault::InvalidEscape, failed_escape_text(content, at, stream.position)};
      result.bytes.clear();
      return result;
    }
  }
  if (first_character_length(result.bytes) != result.bytes.size()) {
    result.verdict.fault = ContentFault::CharacterTooLong;
    result.bytes.clear();
  }
  return result;
}

std::optional<std::string_view> closed_character_content(std::string_view token_text) {
  if (token_text.size() < 2 || token_text.front() != '\'' || token_text.back() != '\'') return std::nullopt;
  return token_text.substr(1, token_text.size() - 2);
}

ContentVerdict judge_string_content(std::string_view content) {
  std::optional<std::string_view> escape = first_invalid_escape(content);
  if (!escape) return {};
  return {ContentFault::InvalidEscape, *escape};
}

size_t find_bare_dollar(std::string_view content, size_t from) {
  for (size_t i = from; i < content.size(); ++i) {
    if (content[i] == '\\') {
      ++i;  // the escaped character, whatever it is
      continue;
    }
    if (content[i] == '$') return i;
  }
  return std::string_view::npos;
}

bool string_content_has_fault(std::string_view content) {
  return judge_string_content(content).fault != ContentFault::None ||
         find_bare_dollar(content) != std::string_view::npos;
}

bool has_decoded_escapes(const SyntaxToken& content) {
  const SyntaxNode& literal = content.parent();
  if (literal.kind() != SyntaxKind::STRING_LITERAL) return false;
  SyntaxElement first = literal.child_or_token(0);
  return !(first.is_token() && first.kind() == SyntaxKind::STRING_PREFIX);
}

}  // namespace quelm::syntax
