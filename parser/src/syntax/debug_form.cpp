/*
 * Renders syntax elements as text: the kind name, an @ and the offset range, followed for tokens
 * by their quoted, escaped and possibly shortened text. The single-element forms return this
 * without a line break, while the tree dump walks nodes and tokens in preorder and gives each its
 * own indented line.
 */
#include "syntax/debug_form.hpp"

#include <fmt/format.h>

#include "common/utf8.hpp"

namespace quelm {
namespace {

constexpr size_t CUT_FROM = 25;

void append_escaped(std::string& out, std::string_view text) {
  for (size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    auto byte = static_cast<unsigned char>(c);
    switch (c) {
      case '"': out += "\\\""; continue;
      case '\\': out += "\\\\"; continue;
      case '\n': out += "\\n"; continue;
      case '\r': out += "\\r"; continue;
      case '\t': out += "\\t"; continue;
      default: break;
    }
    if (byte < 0x20 || byte == 0x7F) {
      fmt::format_to(std::back_inserter(out), "\\u{{{:x}}}", byte);
    } else if (byte == 0xC2 && i + 1 < text.size() && static_cast<unsigned char>(text[i + 1]) >= 0x80 &&
               static_cast<unsigned char>(text[i + 1]) <= 0x9F) {
      // C1 control characters, U+0080 to U+009F.
      fmt::format_to(std::back_inserter(out), "\\u{{{:x}}}", static_cast<unsigned char>(text[++i]));
    } else {
      out += c;
    }
  }
}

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
  if (text.size() >= CUT_FROM) {
    // Sizes are in bytes. A UTF-8 character has at most four, so valid text has a boundary
    // somewhere from 21 to 24: a four-byte character starting at 20 moves the cut to 24.
    size_t cut = 21;
    while (cut < 24 && !utf8::is_char_boundary(text, cut)) ++cut;
    append_escaped(out, text.substr(0, cut));
    out += " ...";
  } else {
    append_escaped(out, text);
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
      // Tokens also get a Leave event but never raised the depth, so only nodes may lower it.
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

}  // namespace quelm
