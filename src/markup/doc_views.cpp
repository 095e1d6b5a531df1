/*
 * Turns tree handles into tagged views by kind number. Blocks go through a table with empty
 * entries for kinds that are no blocks, inline tokens through a switch, and inline nodes through
 * an offset between two enums that list them in the same order. The table and the offset therefore
 * depend on the order of the kinds, and a change there must be matched here.
 */
#include "markup/doc_views.hpp"

#include <array>

namespace quelm::syntax {

namespace {

// Indexed by kind minus 1, for PARAGRAPH (1) to DOC_INTERPOLATION (24).
constexpr std::array<std::optional<DocBlockTag>, 24> BLOCK_TAGS = {
    DocBlockTag::Paragraph,           // PARAGRAPH
    DocBlockTag::Heading,             // ATX_HEADING
    DocBlockTag::Heading,             // SETEXT_HEADING
    DocBlockTag::BlockQuote,          // BLOCK_QUOTE
    DocBlockTag::Admonition,          // ADMONITION
    DocBlockTag::List,                // LIST
    std::nullopt,                     // LIST_ITEM
    DocBlockTag::IndentedCodeBlock,   // INDENTED_CODE_BLOCK
    DocBlockTag::FencedCodeBlock,     // FENCED_CODE_BLOCK
    DocBlockTag::MathBlock,           // MATH_BLOCK
    DocBlockTag::FootnoteDefinition,  // FOOTNOTE_DEFINITION
    DocBlockTag::Table,               // TABLE
    std::nullopt,                     // TABLE_ROW
    std::nullopt,                     // TABLE_CELL
    DocBlockTag::ThematicBreak,       // THEMATIC_BREAK
    std::nullopt,                     // EMPHASIS
    std::nullopt,                     // STRONG
    std::nullopt,                     // CODE_SPAN
    std::nullopt,                     // INLINE_MATH
    std::nullopt,                     // LINK
    std::nullopt,                     // IMAGE
    std::nullopt,                     // AUTOLINK
    std::nullopt,                     // FOOTNOTE_REFERENCE
    DocBlockTag::Interpolation,       // DOC_INTERPOLATION
};

std::optional<DocInlineTag> inline_token_tag(DocKind kind) {
  switch (kind) {
    case DocKind::TEXT: return DocInlineTag::Text;
    case DocKind::ESCAPE: return DocInlineTag::Escape;
    case DocKind::EN_DASH: return DocInlineTag::EnDash;
    case DocKind::EM_DASH: return DocInlineTag::EmDash;
    case DocKind::LINE_BREAK: return DocInlineTag::LineBreak;
    default: return std::nullopt;
  }
}

// EMPHASIS (16) to HARD_BREAK (25) in kind order.
std::optional<DocInlineTag> inline_node_tag(DocKind kind) {
  uint16_t raw = raw_doc_kind(kind);
  // The subtraction below holds only inside this range; a kind outside it would turn into an
  // unrelated tag.
  if (raw < raw_doc_kind(DocKind::EMPHASIS) || raw > raw_doc_kind(DocKind::HARD_BREAK)) return std::nullopt;
  // LINK is 20 and EMPHASIS 16, and the Emphasis tag is 5, so 20 - 16 + 5 gives 9, the Link tag.
  return static_cast<DocInlineTag>(raw - raw_doc_kind(DocKind::EMPHASIS) + uint16_t(DocInlineTag::Emphasis));
}

}  // namespace

std::optional<DocBlock> DocBlock::cast(const DocSyntaxNode& node) {
  uint16_t raw = raw_doc_kind(node.kind());
  // Kind 0 has no entry and would wrap the index below; kinds above 24, such as HARD_BREAK, lie
  // past the table. TABLE is 12 and reads entry 11.
  if (raw == 0 || raw > BLOCK_TAGS.size()) return std::nullopt;
  std::optional<DocBlockTag> tag = BLOCK_TAGS[raw - 1];
  if (!tag) return std::nullopt;
  return DocBlock{*tag, node};
}

std::optional<DocInline> DocInline::cast(const DocSyntaxElement& element) {
  // DOC_INTERPOLATION passes both casts, as a block here above and as an inline node here, so the
  // caller's context decides which view it gets.
  std::optional<DocInlineTag> tag =
      element.is_node() ? inline_node_tag(element.as_node().kind()) : inline_token_tag(element.as_token().kind());
  if (!tag) return std::nullopt;
  return DocInline{*tag, element};
}

std::optional<DocInline> DocInline::find_next(tree::BasicChildElements<DocSyntaxElement>& children) {
  // The cursor stays on the element it found, so calling again with the same `children` goes on
  // after it. Elements that are not inline content are passed over for good.
  while (children.advance())
    if (std::optional<DocInline> view = cast(children.current())) return view;
  return std::nullopt;
}

}  // namespace quelm::syntax
