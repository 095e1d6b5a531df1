/*
 * Turns literal nodes into layout docs, respelling number tokens on the way. `format_literal`
 * walks the children and passes each token to `printed_token_text`, which picks a respelling by
 * token kind. The respelling functions return none both for text already in the wanted form and
 * for text they do not handle, and either way the token's own text is printed. A respelled text
 * sits in a scratch string owned by `format_literal` until the arena takes it over.
 */
#include "formatter/rules/literal.hpp"

#include "formatter/rules/rules.hpp"
#include "syntax/kinds.hpp"

namespace quelm::format {

using syntax::SyntaxKind;

namespace {

bool is_digit(char c) { return c >= '0' && c <= '9'; }

bool is_hex_digit(char c) { return is_digit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

constexpr std::string_view UNICODE_MINUS = "\xE2\x88\x92";

// Reads "+", "-" or U+2212 at `at`, written as "+" or "-"; "" when there is none.
std::string_view read_sign(std::string_view text, size_t& at) {
  if (at < text.size() && (text[at] == '+' || text[at] == '-')) return text.substr(at++, 1);
  // `at` may equal the size here: `substr` then gives an empty view, while a larger `at` would
  // throw.
  if (text.substr(at, UNICODE_MINUS.size()) == UNICODE_MINUS) {
    at += UNICODE_MINUS.size();
    return "-";
  }
  return "";
}

std::string_view read_digits(std::string_view text, size_t& at) {
  size_t start = at;
  while (at < text.size() && is_digit(text[at])) ++at;
  return text.substr(start, at - start);
}

// "50" gives "5"; "000" and an empty view both give "0", which is how `1.` gets its fraction
// digit.
std::string_view without_trailing_zeros(std::string_view digits) {
  while (!digits.empty() && digits.back() == '0') digits.remove_suffix(1);
  return digits.empty() ? "0" : digits;
}

}  // namespace

std::string_view strip_leading_zeros(std::string_view digits) {
  // An empty view also finds no digit and gives "0", so `.5` gets a whole part.
  size_t first = digits.find_first_not_of('0');
  return first == std::string_view::npos ? "0" : digits.substr(first);
}

std::optional<std::string> padded_hex_text(std::string_view text) {
  if (text.size() < 2 || text[0] != '0' || text[1] != 'x') return std::nullopt;
  std::string_view digits = text.substr(2);
  size_t count = 0;
  for (char c : digits) {
    // Underscores take no part in the width but stay in the output: "0x1_23" counts 3 digits and
    // becomes "0x01_23".
    if (c == '_') continue;
    if (!is_hex_digit(c)) return std::nullopt;
    ++count;
  }
  if (count == 2 || count == 4 || count == 8 || count == 16 || count >= 32) return std::nullopt;
  // The next width above `count`; exact widths have returned already, so `width - count` below is
  // at least 1. Three digits give 4: "0x123" becomes "0x0123".
  size_t width = count < 2 ? 2 : count < 4 ? 4 : count < 8 ? 8 : count < 16 ? 16 : 32;
  std::string padded = "0x";
  padded.append(width - count, '0');
  padded += digits;
  return padded;
}

std::optional<std::string> canonical_float_text(std::string_view text) {
  if (text.find('_') != std::string_view::npos || text.find("0x") != std::string_view::npos ||
      text.find("0X") != std::string_view::npos)
    return std::nullopt;
  size_t at = 0;
  std::string_view sign = read_sign(text, at);
  std::string_view whole = read_digits(text, at);
  std::string_view fraction;
  if (at < text.size() && text[at] == '.') {
    ++at;
    fraction = read_digits(text, at);
  }
  char marker = 0;
  std::string_view exponent_sign;
  std::string_view exponent;
  if (at < text.size() && (text[at] == 'e' || text[at] == 'E' || text[at] == 'f')) {
    marker = text[at] == 'f' ? 'f' : 'e';
    ++at;
    exponent_sign = read_sign(text, at);
    exponent = read_digits(text, at);
    // `1e+` is a malformed literal: spelling it `1.0e+0` would make it a number.
    if (exponent.empty()) return std::nullopt;
  }
  // Leftover characters mean the text is no plain decimal float, so it is not touched.
  if (at != text.size()) return std::nullopt;
  // The parts are put together in normal form: "-01.50E+05" splits into "-", "01", "50", "+" and
  // "05" and comes out as "-1.5e+5". A U+2212 sign was already read as "-".
  std::string spelled(sign);
  spelled += strip_leading_zeros(whole);
  spelled += '.';
  spelled += without_trailing_zeros(fraction);
  if (marker != 0) {
    spelled += marker;
    spelled += exponent_sign;
    spelled += strip_leading_zeros(exponent);
  }
  if (spelled == text) return std::nullopt;
  return spelled;
}

// `M.0` touching a name: the leading zero of `0.0` would join the name (`M0.0`).
bool leading_zero_would_join(const syntax::SyntaxToken& token) {
  if (token.text().empty() || token.text().front() != '.') return false;
  syntax::SyntaxToken before = token.prev_token();
  if (!before || before.text().empty()) return false;
  // Unsigned, so that the bytes of a non-ASCII character compare as 0x80 or more even where `char`
  // is signed.
  unsigned char last = static_cast<unsigned char>(before.text().back());
  return is_digit(static_cast<char>(last)) || (last >= 'a' && last <= 'z') || (last >= 'A' && last <= 'Z') ||
         last == '_' || last == '!' || last >= 0x80;
}

// The result views either the token's text or `scratch`; in the second case it holds only until
// `scratch` is next changed or moved from.
std::string_view printed_token_text(const syntax::SyntaxToken& token, std::string& scratch) {
  std::optional<std::string> respelled;
  SyntaxKind kind = token.kind();
  if (kind == SyntaxKind::HEX_INT) respelled = padded_hex_text(token.text());
  if ((kind == SyntaxKind::FLOAT || kind == SyntaxKind::FLOAT32) && !leading_zero_would_join(token))
    respelled = canonical_float_text(token.text());
  if (!respelled) return token.text();
  scratch = std::move(*respelled);
  return scratch;
}

Doc format_literal(FormatContext& context, const syntax::SyntaxNode& node) {
  DocArena& arena = context.arena;
  DocList docs;
  std::string scratch;
  for (const syntax::SyntaxElement& child : node.children_with_tokens()) {
    if (child.is_node()) {
      docs.push_back(format_node(context, child.as_node()));
      continue;
    }
    std::string_view text = printed_token_text(child.as_token(), scratch);
    // Equal data pointers mean the token was respelled into `scratch`, so the arena must take the
    // string itself. `text` must not be read after that move; the next respelling assigns
    // `scratch` anew.
    docs.push_back(text.data() == scratch.data() ? arena.owned_text(std::move(scratch)) : arena.text(text));
  }
  return docs.size() == 1 ? docs.front() : arena.concat(docs);
}

}  // namespace quelm::format
