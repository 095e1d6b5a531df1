/*
 * Classifies the text before a cursor by scanning backwards from it, and finds the string context
 * by climbing the syntax tree. The text scans share one step, which finds where the preceding
 * UTF-8 character starts, so they stop on character boundaries. An escape is tried first;
 * otherwise the word being typed is cut off and whatever precedes it ("@", "." or neither) selects
 * the kind of names.
 */
#include "ide/completion/completion_prefix.hpp"

#include <algorithm>

#include "common/invariant.hpp"
#include "common/unicode_text.hpp"
#include "common/utf8.hpp"

namespace quelm::ide {
namespace {

bool is_ascii_alphanumeric(char c) {
  return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// The characters an escape name may hold after its backslash.
bool continues_escape(char c) {
  return is_ascii_alphanumeric(c) || std::string_view("_^/+-()!=<>:").find(c) != std::string_view::npos;
}

// The start of the character that ends at `end` (end > 0).
uint32_t char_start_before(std::string_view text, uint32_t end) {
  // With "end" at 0 this subtraction would wrap round. The loop looks back four bytes at most, the
  // longest UTF-8 sequence, so a malformed run of continuation bytes cannot drag it further.
  uint32_t start = end - 1;
  while (start > 0 && end - start < 4 && utf8::is_continuation(static_cast<unsigned char>(text[start]))) --start;
  return start;
}

// The backslash of an escape being typed just before `offset`.
std::optional<uint32_t> escape_start(std::string_view text, uint32_t offset) {
  uint32_t end = offset;
  while (end > 0) {
    uint32_t p = char_start_before(text, end);
    // Tested before the backslash, so a backslash exactly 43 bytes back still counts and one
    // further back does not.
    if (offset - p > LONGEST_ESCAPE_BYTES) return std::nullopt;
    if (text[p] == '\\') return p;
    if (end - p != 1 || !continues_escape(text[p]) || p == 0) return std::nullopt;
    end = p;
  }
  return std::nullopt;
}

bool is_identifier_char(std::string_view text, uint32_t start) {
  char c = text[start];
  if (c == '_' || c == '!') return true;
  utf8::Decoded decoded = utf8::decode(text, start);
  // A failed decode has length 0 and ends the identifier.
  return decoded.length != 0 && unicode::is_alphanumeric(decoded.code_point);
}

// The start of the identifier (alphanumerics, "_" and "!") that ends at `end`.
uint32_t identifier_start(std::string_view text, uint32_t end) {
  while (end > 0) {
    uint32_t p = char_start_before(text, end);
    if (!is_identifier_char(text, p)) break;
    end = p;
  }
  return end;
}

// The dotted names that end with the "." just before `dot_end`, in reading order.
std::vector<std::string> dotted_path(std::string_view head) {
  std::vector<std::string> path;
  uint32_t end = static_cast<uint32_t>(head.size());
  // For "Base.Iterators." the first turn takes "Iterators" and moves "end" to 5, the second takes
  // "Base" and moves it to 0. Names are gathered last to first, hence the reversal.
  while (end > 0 && head[end - 1] == '.') {
    uint32_t name_end = end - 1;
    uint32_t name_start = identifier_start(head, name_end);
    // No name stands before the dot, as in "(x).", where the scan stops at the parenthesis.
    if (name_start == name_end) break;
    path.emplace_back(head.substr(name_start, name_end - name_start));
    end = name_start;
  }
  std::ranges::reverse(path);
  return path;
}

}  // namespace

CompletionPrefix completion_prefix_at(std::string_view text, uint32_t offset) {
  offset = std::min<uint32_t>(offset, static_cast<uint32_t>(text.size()));
  require(utf8::is_char_boundary(text, offset), "completion offset inside a character");
  // Must come before the identifier scan, which would take the "alp" of "\alp" for an ordinary
  // word.
  if (std::optional<uint32_t> start = escape_start(text, offset)) return EscapePrefix{*start};
  std::string_view head = text.substr(0, identifier_start(text, offset));
  if (head.empty()) return NamesPrefix{};
  bool is_macro = head.back() == '@';
  if (is_macro) {
    // Dropping the "@" lets "Base.@ti" go through the same dot test as "Base.ti"; only the flag
    // tells them apart.
    head.remove_suffix(1);
    if (head.empty()) return MacrosPrefix{};
  }
  if (head.back() == '.') {
    std::vector<std::string> path = dotted_path(head);
    if (!path.empty()) return QualifiedPrefix{std::move(path), is_macro};
  }
  if (is_macro) return MacrosPrefix{};
  return NamesPrefix{};
}

std::optional<uint32_t> typed_macro_start(std::string_view text, uint32_t offset) {
  offset = std::min<uint32_t>(offset, static_cast<uint32_t>(text.size()));
  uint32_t name_start = identifier_start(text, offset);
  // The name may be empty: "@" alone with offset 1 gives 0, and "Base.@kwd" with offset 9 gives 5.
  if (name_start == 0 || text[name_start - 1] != '@') return std::nullopt;
  return name_start - 1;
}

StringContext string_context_at(const syntax::SyntaxNode& root, uint32_t offset) {
  using syntax::SyntaxKind;
  auto found = tree::token_at_offset(root, offset);
  const syntax::SyntaxToken& token = found.right ? found.right : found.left;
  if (!token) return StringContext::Code;
  // The nearest enclosing literal or interpolation decides, so code inside an interpolation counts
  // as code although a string surrounds it.
  for (syntax::SyntaxNode node = token.parent(); node; node = node.parent()) {
    switch (node.kind()) {
      case SyntaxKind::INTERPOLATION: return StringContext::Code;
      case SyntaxKind::CMD_LITERAL: return StringContext::OtherString;
      case SyntaxKind::STRING_LITERAL: {
        for (const auto& child : node.children_with_tokens()) {
          if (child.is_token() && child.as_token().kind() == SyntaxKind::STRING_PREFIX)
            return StringContext::OtherString;
        }
        return StringContext::PlainString;
      }
      default: break;
    }
  }
  return StringContext::Code;
}

}  // namespace quelm::ide
