// Heading levels, plain text and anchors.

#include <algorithm>

#include "common/unicode_text.hpp"
#include "markup/doc_accessors.hpp"

namespace quelm::syntax {

// A view of the marker token's text, which is a slice of the tree and so outlives the token handed
// to the lambda.
uint32_t doc_heading_level(const DocSyntaxNode& heading) {
  std::string_view marker = doc_child_token(heading, DocKind::HEADING_MARKER)
                                .transform([](const DocSyntaxToken& token) { return token.text(); })
                                .value_or(std::string_view());
  // Only a leading "=" gives 1. Any other marker text, or a missing marker, gives 2.
  if (heading.kind() == DocKind::SETEXT_HEADING)
    return unicode::trim_white_space_start(marker).starts_with('=') ? 1 : 2;
  return static_cast<uint32_t>(std::count(marker.begin(), marker.end(), '#'));
}

std::string doc_plain_text(const DocSyntaxNode& node) {
  std::string out;
  for (const DocSyntaxToken& token : node.tokens()) {
    std::string_view text = token.text();
    switch (token.kind()) {
      case DocKind::TEXT:
      case DocKind::CODE_TEXT:
      case DocKind::MATH_TEXT: out += text; break;
      case DocKind::ESCAPE: out += text.substr(std::min(text.find_first_not_of('\\'), text.size())); break;
      case DocKind::LINE_BREAK: out += ' '; break;
      case DocKind::EN_DASH: out += "\u2013"; break;
      case DocKind::EM_DASH: out += "\u2014"; break;
      // Tokens of other kinds, such as heading markers and link destinations, add nothing to the
      // text.
      default: break;
    }
  }
  // `trimmed` points into `out`, so the kept part is copied to a new string before `out` is
  // replaced.
  std::string_view trimmed = unicode::trim_white_space(out);
  if (trimmed.size() != out.size()) out = std::string(trimmed);
  return out;
}

// Markup does not reach the anchor: a heading "## The `sin`" gives "the-sin".
std::string doc_heading_anchor(const DocSyntaxNode& node) { return slugify(doc_plain_text(node)); }

}  // namespace quelm::syntax
