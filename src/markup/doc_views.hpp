#pragma once
// Typed views of the documentation tree: `DocBlock` over the block nodes and
// `DocInline` over the inline elements. A view is a tag and the handle it
// views; a cast gives none for a node or token of any other kind.

#include <cstdint>
#include <optional>

#include "markup/doc_tree.hpp"
#include "tree/walk.hpp"

namespace quelm::syntax {

enum class DocBlockTag : uint8_t {
  Paragraph,
  Heading,  // ATX_HEADING and SETEXT_HEADING
  BlockQuote,
  Admonition,
  List,
  IndentedCodeBlock,
  FencedCodeBlock,
  MathBlock,
  FootnoteDefinition,
  Table,
  ThematicBreak,
  Interpolation,  // a DOC_INTERPOLATION line of its own
};

struct DocBlock {
  DocBlockTag tag;
  DocSyntaxNode node;

  // List items, table rows and cells, inline nodes and the root are no blocks.
  static std::optional<DocBlock> cast(const DocSyntaxNode& node);
};

// The tokens first (TEXT, ESCAPE, EN_DASH, EM_DASH, LINE_BREAK), then the
// nodes in kind order from EMPHASIS to HARD_BREAK.
enum class DocInlineTag : uint8_t {
  Text,
  Escape,
  EnDash,
  EmDash,
  LineBreak,
  Emphasis,
  Strong,
  CodeSpan,
  InlineMath,
  Link,
  Image,
  Autolink,
  FootnoteReference,
  Interpolation,
  HardBreak,
};

struct DocInline {
  DocInlineTag tag;
  DocSyntaxElement element;

  static std::optional<DocInline> cast(const DocSyntaxElement& element);

  // Steps `children` (a node's direct children) to the next element that is
  // inline content and gives its view: the inline content of a heading or
  // list item without its whitespace, markers and line ends. None at the end.
  static std::optional<DocInline> find_next(tree::BasicChildElements<DocSyntaxElement>& children);
};

}  // namespace quelm::syntax
