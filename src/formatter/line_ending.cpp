#include <cstdint>

#include "formatter/format.hpp"

namespace quelm::format {

namespace {

// No 32-bit offset reaches a text of this size.
constexpr uint64_t TOO_LARGE = uint64_t{1} << 32;

// Every "\r\n" of `text` as "\n", in place.
void drop_carriage_returns_before_newlines(std::string& text) {
  size_t out = 0;
  for (size_t in = 0; in < text.size(); ++in) {
    if (text[in] == '\r' && in + 1 < text.size() && text[in + 1] == '\n') continue;
    text[out++] = text[in];
  }
  text.resize(out);
}

}  // namespace

std::string_view chosen_line_ending(LineEnding ending, const syntax::SyntaxNode& root) {
  switch (ending) {
    case LineEnding::Lf: return "\n";
    case LineEnding::Crlf: return "\r\n";
    // The platform's own ending; this build runs on Linux.
    case LineEnding::Native: return "\n";
    case LineEnding::Auto: break;
  }
  return first_line_break_is_crlf(root) ? "\r\n" : "\n";
}

bool first_line_break_is_crlf(const syntax::SyntaxNode& root) {
  // The "\r" may end the token before the one that the "\n" starts.
  char previous = '\0';
  for (const syntax::SyntaxToken& token : root.tokens()) {
    std::string_view text = token.text();
    size_t newline = text.find('\n');
    if (newline != std::string_view::npos) return (newline == 0 ? previous : text[newline - 1]) == '\r';
    if (!text.empty()) previous = text.back();
  }
  return false;
}

Expected<std::string, OutputTooLarge> apply_line_ending(std::string text, std::string_view ending) {
  if (text.find('\r') != std::string::npos) drop_carriage_returns_before_newlines(text);
  if (ending == "\n") {
    if (text.size() >= TOO_LARGE) return std::unexpected(OutputTooLarge{});
    return text;
  }
  uint64_t newlines = 0;
  for (char c : text) newlines += c == '\n';
  uint64_t size = text.size() - newlines + newlines * ending.size();
  if (size >= TOO_LARGE) return std::unexpected(OutputTooLarge{});
  std::string out;
  out.reserve(size);
  size_t start = 0;
  for (size_t newline = text.find('\n'); newline != std::string::npos; newline = text.find('\n', start)) {
    out.append(text, start, newline - start);
    out += ending;
    start = newline + 1;
  }
  out.append(text, start);
  return out;
}

}  // namespace quelm::format
