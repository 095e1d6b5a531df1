#include "cli/cst_dump.hpp"

#include <utf8proc.h>

#include <fmt/format.h>

#include "common/utf8.hpp"

namespace quelm::cli {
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
      // Texts are valid UTF-8 by the time they are parsed; show a stray byte rather than fail.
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
        if (c < 0x80 ? (c >= 0x20 && c < 0x7F) : (is_printable(c) && !extends_grapheme(c))) {
          out.append(text.substr(i, decoded.length));
        } else {
          fmt::format_to(std::back_inserter(out), "\\u{{{:x}}}", static_cast<uint32_t>(c));
        }
    }
    i += decoded.length;
  }
}

void append_range(std::string& out, SyntaxKind kind, TextRange range) {
  out += kind_name(kind);
  fmt::format_to(std::back_inserter(out), "@{}..{}", range.start, range.end);
}

}  // namespace

std::string quote_dump_text(std::string_view text) {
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

void print_cst_node(const SyntaxNode& root, std::string& out) {
  size_t depth = 0;
  for (const auto& event : root.preorder_with_tokens()) {
    if (event.kind == tree::WalkKind::Leave) {
      if (event.item.is_node()) --depth;
      continue;
    }
    out.append(2 * depth, ' ');
    append_range(out, event.item.kind(), event.item.range());
    if (event.item.is_node()) {
      ++depth;
    } else {
      out += ' ';
      out += quote_dump_text(event.item.as_token().text());
    }
    out += '\n';
  }
}

}  // namespace quelm::cli
