/*
 * Renders token lists as text that tests can compare, and checks that a list covers its source.
 * Both dump() overloads write the same line format, one from the lexer's offsets and the other
 * from summed text lengths, so their results can be compared directly. The invariant check stops
 * at the first broken rule and returns its description, or an empty string.
 */
#include "token_dump.hpp"

#include <fmt/format.h>

#include "common/utf8.hpp"

namespace quelm::lexer_test {
namespace {

std::string quoted(std::string_view text) {
  std::string out = "\"";
  // Unsigned, so that bytes from 0x80 up compare as large values and are escaped as "\xNN"; the
  // output stays printable ASCII.
  for (unsigned char b : text) {
    if (b == '"' || b == '\\') {
      out += '\\';
      out += static_cast<char>(b);
    } else if (b >= 0x20 && b < 0x7F) {
      out += static_cast<char>(b);
    } else {
      out += fmt::format("\\x{:02X}", b);
    }
  }
  return out + "\"";
}

// The character starts of `source`, read left to right.
std::vector<bool> character_starts(std::string_view source) {
  // One entry more than there are bytes, so that the end of the text counts as a boundary too.
  std::vector<bool> starts(source.size() + 1, false);
  size_t i = 0;
  while (i < source.size()) {
    starts[i] = true;
    i += utf8::char_length_or_one(source, i);
  }
  starts[source.size()] = true;
  return starts;
}

}  // namespace

std::string dump(std::string_view source, const std::vector<syntax::LexToken>& tokens) {
  std::string out;
  for (const syntax::LexToken& token : tokens)
    out +=
        fmt::format("{} {}..{} {}\n", token_kind_name(token.kind), token.start, token.end, quoted(token.text(source)));
  return out;
}

std::string dump(const std::vector<ExpectedToken>& expected) {
  std::string out;
  uint32_t offset = 0;
  for (const ExpectedToken& token : expected) {
    auto end = static_cast<uint32_t>(offset + token.text.size());
    out += fmt::format("{} {}..{} {}\n", syntax::token_kind_name(token.kind), offset, end, quoted(token.text));
    offset = end;
  }
  return out;
}

std::string check_invariants(std::string_view source, const std::vector<syntax::LexToken>& tokens) {
  std::vector<bool> starts = character_starts(source);
  uint32_t expected_start = 0;
  for (size_t i = 0; i < tokens.size(); ++i) {
    const syntax::LexToken& token = tokens[i];
    // Each token must begin where the previous one ended, which rules out gaps and overlaps alike.
    if (token.start != expected_start)
      return fmt::format("token {} starts at {}, expected {}", i, token.start, expected_start);
    if (token.end <= token.start) return fmt::format("token {} at {} is empty", i, token.start);
    if (token.end > source.size()) return fmt::format("token {} ends past the text", i);
    // The lookup stays in bounds because the checks above have established start < end <= size.
    if (!starts[token.start]) return fmt::format("token {} starts inside a character at {}", i, token.start);
    if (static_cast<uint8_t>(token.kind) >= syntax::TOKEN_KIND_COUNT)
      return fmt::format("token {} has kind {}", i, static_cast<int>(token.kind));
    if (token.kind == syntax::TokenKind::ERROR_UNKNOWN_CHAR ||
        token.kind == syntax::TokenKind::ERROR_IDENTIFIER_START) {
      uint32_t length = utf8::char_length_or_one(source, token.start);
      if (token.end - token.start != length)
        return fmt::format("stray-character token {} at {} holds {} bytes, not one character", i, token.start,
                           token.end - token.start);
    }
    expected_start = token.end;
  }
  // Catches a missing tail, including an empty list for a text that is not empty.
  if (expected_start != source.size())
    return fmt::format("tokens end at {}, the text at {}", expected_start, source.size());
  return "";
}

}  // namespace quelm::lexer_test
