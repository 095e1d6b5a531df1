#include "syntax/debug_form.hpp"

#include <utf8proc.h>

#include <fmt/format.h>

#include "common/utf8.hpp"

namespace quelm::syntax {
namespace {

constexpr size_t LONGEST_SHOWN = 24;
constexpr size_t CUT_FROM = 21;

// Not printable: controls, formats, surrogates, private use, unassigned, line
// and paragraph separators, and spaces other than the ASCII blank.
bool is_printable(char32_t c) {
  switch (utf8proc_category(static_cast<utf8proc_int32_t>(c))) {
    case UTF8PROC_CATEGORY_CC:
    case UTF8PROC_CATEGORY_CF:
    case UTF8PROC_CATEGORY_CS:
    case UTF8PROC_CATEGORY_CO:
    case UTF8PROC_CATEGORY_CN:
    case UTF8PROC_CATEGORY_ZL:
    case UTF8PROC_CATEGORY_ZP: return false;
    case UTF8PROC_CATEGORY_ZS: return c == U' ';
    default: return true;
  }
}

// Grapheme_Extend: the grapheme-cluster class Extend without the emoji
// modifiers, which belong to that class but do not have the property.
bool extends_grapheme(char32_t c) {
  if (c >= 0x1F3FB && c <= 0x1F3FF) return false;
  return utf8proc_get_property(static_cast<utf8proc_int32_t>(c))->boundclass == UTF8PROC_BOUNDCLASS_EXTEND;
}

void append_escaped(std::string& out, std::string_view text) {
  for (size_t i = 0; i < text.size();) {
    utf8::Decoded decoded = utf8::decode(text, i);
    if (decoded.length == 0) {
      // Parsed texts are valid UTF-8; show a stray byte rather than fail.
      fmt::format_to(std::back_inserter(out), "\\u{{{:x}}}", static_cast<unsigned char>(text[i]));
      ++i;
      continue;
    }
    char32_t c = decoded.code_point;
    switch (c) {
      case U'\\': out += "\\\\"; break;
      case U'"': out += "\\\""; break;
      case U'\t': out += "\\t"; break;
      case U'\r': out += "\\r"; break;
      case U'\n': out += "\\n"; break;
      case U'\0': out += "\\0"; break;
      default:
        if (c < 0x80 ? (c >= 0x20 && c < 0x7F) : (is_printable(c) && !extends_grapheme(c)))
          out.append(text.substr(i, decoded.length));
        else
          fmt::format_to(std::back_inserter(out), "\\u{{{:x}}}", static_cast<uint32_t>(c));
    }
    i += decoded.length;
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
  if (text.size() > LONGEST_SHOWN) {
    size_t cut = CUT_FROM;
    while (cut < LONGEST_SHOWN && !utf8::is_char_boundary(text, cut)) ++cut;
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
