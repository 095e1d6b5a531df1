/*
 * Renders nodes, tokens and pointers as text for people to read. append_range writes the kind and
 * range that every form starts with, and append_token adds the quoted text. debug_dump strings
 * these together over a preorder walk, using the enter and leave events to track the indentation.
 */
#include "syntax/debug_form.hpp"

#include <fmt/format.h>

#include "common/escape.hpp"
#include "common/utf8.hpp"

namespace quelm::syntax {
namespace {

constexpr size_t LONGEST_SHOWN = 24;
constexpr size_t CUT_FROM = 21;

void append_range(std::string& out, SyntaxKind kind, TextRange range) {
  fmt::format_to(std::back_inserter(out), "{}@{}..{}", kind_name(kind), range.start, range.end);
}

void append_token(std::string& out, const SyntaxToken& token) {
  append_range(out, token.kind(), token.range());
  out += ' ';
  out += quote_token_text(token.text());
}

}  // namespace

std::string quote_token_text(std::string_view text) {
  std::string out = "\"";
  if (text.size() > LONGEST_SHOWN) {
    // Moves on from 21 to the next character boundary, so that no character is split. A UTF-8
    // character has at most four bytes, so valid text has a boundary by 24, and the bound stops
    // the search there for invalid text. In plain ASCII, 25 bytes are cut to 21.
    size_t cut = CUT_FROM;
    while (cut < LONGEST_SHOWN && !utf8::is_char_boundary(text, cut)) ++cut;
    append_debug_escaped(out, text.substr(0, cut), InvalidByte::Escaped);
    // Added after the escaping but before the closing quote, so the mark appears inside the
    // quotes.
    out += " ...";
  } else {
    append_debug_escaped(out, text, InvalidByte::Escaped);
  }
  out += '"';
  return out;
}

std::string debug_form(const SyntaxNode& node) {
  std::string out;
  append_range(out, node.kind(), node.range());
  return out;
}

std::string debug_form(const SyntaxToken& token) {
  std::string out;
  append_token(out, token);
  return out;
}

std::string debug_form(const SyntaxElement& element) {
  return element.is_node() ? debug_form(element.as_node()) : debug_form(element.as_token());
}

std::string debug_form(const SyntaxNodePtr& pointer) {
  std::string out;
  append_range(out, pointer.kind, pointer.range);
  return out;
}

std::string debug_dump(const SyntaxNode& node) {
  std::string out;
  size_t depth = 0;
  for (const auto& event : node.preorder_with_tokens()) {
    if (event.kind == tree::WalkKind::Leave) {
      // Only nodes raised the depth on entry, so only nodes may lower it; otherwise the unsigned
      // depth would drift or wrap.
      if (event.item.is_node()) --depth;
      continue;
    }
    out.append(2 * depth, ' ');
    if (event.item.is_node()) {
      append_range(out, event.item.kind(), event.item.range());
      ++depth;
    } else {
      append_token(out, event.item.as_token());
    }
    out += '\n';
  }
  return out;
}

}  // namespace quelm::syntax
