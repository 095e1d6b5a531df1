/*
 * Checks the typed views over documentation markup: which tree elements can be cast to a block or
 * an inline view, and how find_next steps through inline content. The trees are put together by
 * hand with DocParser's start, token and finish calls, so they can hold combinations that real
 * markup may not produce. Two tests run over a tree with every kind in it and compare against
 * complete tables, and the third walks a small list item.
 */
#include "markup/doc_views.hpp"

#include <map>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "markup/grammar/doc_parser.hpp"

using namespace quelm::syntax;

namespace {

// Raw values count up from 0 to DOC_KIND_COUNT, which lets a loop reach every kind, including ones
// added later.
DocKind kind_at(uint16_t raw) { return doc_kind_from_raw(raw); }

// DOC_ROOT holding, for every kind, a node of that kind (over a TEXT token)
// and then a token of that kind.
DocSyntaxNode every_kind_as_node_and_token() {
  // The two letters only give the tokens something to cover: x stands for the text inside each
  // node and y for each bare token. The same two ranges are reused for every kind.
  markup::DocParser parser("xy");
  parser.doc_start_node(DocKind::DOC_ROOT);
  for (uint16_t raw = 0; raw < DOC_KIND_COUNT; ++raw) {
    // Each start needs its matching finish before the bare token is added; otherwise the token
    // would land inside the node instead of beside it.
    parser.doc_start_node(kind_at(raw));
    parser.doc_token(DocKind::TEXT, 0, 1);
    parser.doc_finish_node();
    parser.doc_token(kind_at(raw), 1, 2);
  }
  parser.doc_finish_node();
  return quelm::tree::Node::new_root(parser.builder.finish());
}

}  // namespace

// A kind missing from the table must fail to cast, so a new block kind has to be added here as
// well. Both heading kinds share one tag, and code that needs the difference has to look at the
// node's kind.
TEST(DocViews, BlockCastTakesExactlyTheBlockNodeKinds) {
  const std::map<DocKind, DocBlockTag> blocks = {
      {DocKind::PARAGRAPH, DocBlockTag::Paragraph},
      {DocKind::ATX_HEADING, DocBlockTag::Heading},
      {DocKind::SETEXT_HEADING, DocBlockTag::Heading},
      {DocKind::BLOCK_QUOTE, DocBlockTag::BlockQuote},
      {DocKind::ADMONITION, DocBlockTag::Admonition},
      {DocKind::LIST, DocBlockTag::List},
      {DocKind::INDENTED_CODE_BLOCK, DocBlockTag::IndentedCodeBlock},
      {DocKind::FENCED_CODE_BLOCK, DocBlockTag::FencedCodeBlock},
      {DocKind::MATH_BLOCK, DocBlockTag::MathBlock},
      {DocKind::FOOTNOTE_DEFINITION, DocBlockTag::FootnoteDefinition},
      {DocKind::TABLE, DocBlockTag::Table},
      {DocKind::THEMATIC_BREAK, DocBlockTag::ThematicBreak},
      {DocKind::DOC_INTERPOLATION, DocBlockTag::Interpolation},
  };
  for (const DocSyntaxNode& node : every_kind_as_node_and_token().children()) {
    std::optional<DocBlock> block = DocBlock::cast(node);
    auto expected = blocks.find(node.kind());
    SCOPED_TRACE(std::string(doc_kind_name(node.kind())));
    // Compares in both directions: a listed kind that does not cast fails, and so does an unlisted
    // kind that does.
    ASSERT_EQ(block.has_value(), expected != blocks.end());
    if (!block) continue;
    EXPECT_EQ(block->tag, expected->second);
    EXPECT_EQ(block->node.range(), node.range());
  }
}

// Being a node or a token matters as much as the kind: a TEXT token is inline, but a node of kind
// TEXT is not. Two tables are needed for that reason. DOC_INTERPOLATION counts as inline here and
// as a block in the test above, so the same node can be cast to either view.
TEST(DocViews, InlineCastTakesTheInlineTokensAndNodesOnly) {
  const std::map<DocKind, DocInlineTag> tokens = {
      {DocKind::TEXT, DocInlineTag::Text},
      {DocKind::ESCAPE, DocInlineTag::Escape},
      {DocKind::EN_DASH, DocInlineTag::EnDash},
      {DocKind::EM_DASH, DocInlineTag::EmDash},
      {DocKind::LINE_BREAK, DocInlineTag::LineBreak},
  };
  const std::map<DocKind, DocInlineTag> nodes = {
      {DocKind::EMPHASIS, DocInlineTag::Emphasis},
      {DocKind::STRONG, DocInlineTag::Strong},
      {DocKind::CODE_SPAN, DocInlineTag::CodeSpan},
      {DocKind::INLINE_MATH, DocInlineTag::InlineMath},
      {DocKind::LINK, DocInlineTag::Link},
      {DocKind::IMAGE, DocInlineTag::Image},
      {DocKind::AUTOLINK, DocInlineTag::Autolink},
      {DocKind::FOOTNOTE_REFERENCE, DocInlineTag::FootnoteReference},
      {DocKind::DOC_INTERPOLATION, DocInlineTag::Interpolation},
      {DocKind::HARD_BREAK, DocInlineTag::HardBreak},
  };
  for (const DocSyntaxElement& element : every_kind_as_node_and_token().children_with_tokens()) {
    // Picks the table by the element's form, so a kind that is listed for nodes is expected to
    // fail as a token.
    const auto& expected_set = element.is_node() ? nodes : tokens;
    std::optional<DocInline> view = DocInline::cast(element);
    auto expected = expected_set.find(element.kind());
    // The form is part of the trace because each kind comes up twice.
    SCOPED_TRACE(std::string(doc_kind_name(element.kind())) + (element.is_node() ? " node" : " token"));
    ASSERT_EQ(view.has_value(), expected != expected_set.end());
    if (!view) continue;
    EXPECT_EQ(view->tag, expected->second);
    EXPECT_EQ(view->element.range(), element.range());
  }
}

TEST(DocViews, FindNextWalksTheInlineContentOfAListItem) {
  // "- a `b` c\n" as a list item: whitespace, marker and line end are skipped.
  std::string text = "- a `b` c\n";
  // The token ranges join without gaps: marker 0 to 1, space 1 to 2, "a " 2 to 4, the code span 4
  // to 7, " c" 7 to 9 and the line break 9 to 10.
  markup::DocParser parser(text);
  parser.doc_start_node(DocKind::LIST_ITEM);
  parser.doc_token(DocKind::LIST_MARKER, 0, 1);
  parser.doc_token(DocKind::DOC_WHITESPACE, 1, 2);
  parser.doc_token(DocKind::TEXT, 2, 4);
  parser.doc_start_node(DocKind::CODE_SPAN);
  parser.doc_token(DocKind::MARKER, 4, 5);
  parser.doc_token(DocKind::CODE_TEXT, 5, 6);
  parser.doc_token(DocKind::MARKER, 6, 7);
  parser.doc_finish_node();
  parser.doc_token(DocKind::TEXT, 7, 9);
  parser.doc_token(DocKind::DOC_NEWLINE, 9, 10);
  parser.doc_finish_node();
  DocSyntaxNode item = quelm::tree::Node::new_root(parser.builder.finish());

  // The sequence is kept in a variable because find_next advances it: each call resumes after the
  // element returned last, and an empty result ends the loop.
  auto children = item.children_with_tokens();
  std::vector<std::pair<DocInlineTag, std::string>> found;
  while (std::optional<DocInline> view = DocInline::find_next(children))
    found.emplace_back(view->tag, view->element.is_node() ? view->element.as_node().text()
                                                          : std::string(view->element.as_token().text()));
  // The code span comes back once as a whole, with its markers in its text; its inner tokens are
  // not visited separately.
  std::vector<std::pair<DocInlineTag, std::string>> expected = {
      {DocInlineTag::Text, "a "}, {DocInlineTag::CodeSpan, "`b`"}, {DocInlineTag::Text, " c"}};
  EXPECT_EQ(found, expected);
}
