/*
 * Checks the two queries that start from an offset in documentation text: which Julia code block
 * lies there, and which local link target. Each test parses one fixed text, computes offsets by
 * searching it for a short piece, and compares the optional result. In both queries the end of a
 * range still counts as inside, so a cursor just after the last character finds its block or link.
 */
#include <optional>
#include <string>
#include <string_view>

#include <gtest/gtest.h>

#include "markup/doc_accessors.hpp"
#include "markup/doc_markup.hpp"

using namespace quelm::syntax;

namespace {

// The offset of the first `needle` in `text`, plus `shift`.
uint32_t at(std::string_view text, std::string_view needle, uint32_t shift = 0) {
  // A piece that is not found fails the test without ending it, and the offset returned then means
  // nothing.
  size_t found = text.find(needle);
  EXPECT_NE(found, std::string_view::npos) << needle;
  return static_cast<uint32_t>(found) + shift;
}

// One block of each sort, each with its own content to search for. The one-letter bodies also
// occur inside other words, so they are searched for with the line breaks around them and a shift
// of 1 to step over the first.
constexpr std::string_view BLOCKS =
    "```julia\nf(x)\n```\n\n"
    "```math\nm\n```\n\n"
    "```@raw html\n<b>\n```\n\n"
    "```python\np\n```\n\n"
    "```\nplain\n```\n\n"
    "```@example\ne\n```\n\n"
    "~~~jldoctest t\nd\n~~~\n\n"
    "    indented\n\n"
    "```julia-repl\njulia> y\n```\n";

}  // namespace

// A block is returned for julia, julia-repl, jldoctest and @example fences, and none for math,
// raw, python, unlabelled or indented ones. The text passed along must reach the end of the code:
// cut at 11 bytes, it ends inside the first block's code, which runs from 9 to 14, and the query
// finds nothing.
TEST(DocPositionQueries, JuliaCodeBlockAt) {
  DocParseResult parsed = parse_documentation(BLOCKS);
  struct Case {
    uint32_t position;
    std::optional<std::string_view> code;  // none: no block
    CodeLanguageKind kind = CodeLanguageKind::Julia;
    uint32_t offset = 0;
  };
  const uint32_t code = at(BLOCKS, "f(x)");
  // The offset is counted from the start of the code. In the jldoctest row the shift of 2 steps
  // over the line break and the d, so the position is 1 byte into the code.
  const Case cases[] = {
      {code, "f(x)\n"},
      {code + 2, "f(x)\n", CodeLanguageKind::Julia, 2},
      {code + 5, "f(x)\n", CodeLanguageKind::Julia, 5},  // just after the last byte
      {code - 1, std::nullopt},                          // the opening line's end
      {at(BLOCKS, "\nm\n", 1), std::nullopt},
      {at(BLOCKS, "<b>"), std::nullopt},
      {at(BLOCKS, "\np\n", 1), std::nullopt},
      {at(BLOCKS, "plain"), std::nullopt},
      {at(BLOCKS, "indented"), std::nullopt},
      {at(BLOCKS, "\ne\n", 1), "e\n", CodeLanguageKind::DocumenterBlock},
      {at(BLOCKS, "\nd\n", 2), "d\n", CodeLanguageKind::JlDoctest, 1},
      {at(BLOCKS, "julia> y"), "julia> y\n", CodeLanguageKind::JuliaRepl},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.position);
    std::optional<DocCodeBlock> block = julia_code_block_at(parsed.root, BLOCKS, c.position);
    ASSERT_EQ(block.has_value(), c.code.has_value());
    if (!block) continue;
    EXPECT_EQ(block->code, *c.code);
    EXPECT_EQ(block->language.kind, c.kind);
    // The block's start and end must be offsets into the full text and not into the block.
    EXPECT_EQ(BLOCKS.substr(block->start, block->end - block->start), *c.code);
    EXPECT_EQ(block->offset, c.offset);
  }
  // Reading the optional directly relies on the table above having found a block at the same
  // position.
  EXPECT_EQ(julia_code_block_at(parsed.root, BLOCKS, at(BLOCKS, "\ne\n", 1))->language.block,
            DocumenterBlockKind::Example);
  EXPECT_EQ(julia_code_block_at(parsed.root, BLOCKS, at(BLOCKS, "\nd\n", 1))->language.name, "t");
  // A code token that does not lie within the text given is no match.
  EXPECT_FALSE(julia_code_block_at(parsed.root, BLOCKS.substr(0, code + 2), code));
}

TEST(DocPositionQueries, LinkTargetAt) {
  constexpr std::string_view TEXT =
      "See [the usage](#usage) and [^2], or [docs](@ref Base.sin).\n"
      "[a [^n] b](#x)\n"
      "\n"
      "[^2]: note\n";
  DocParseResult parsed = parse_documentation(TEXT);
  using K = DocLinkTargetKind;
  struct Case {
    uint32_t position;
    std::optional<DocLinkTarget> target;
  };
  // Anchors are returned without their # and footnotes as the bare label. The first destination
  // starts at 16 and is 6 bytes long, so position 22, where the closing parenthesis stands, still
  // matches. The link's own text gives nothing, but a footnote reference inside such text is still
  // found.
  const Case cases[] = {
      {at(TEXT, "#usage"), DocLinkTarget{K::Anchor, "usage"}},
      {at(TEXT, "#usage", 6), DocLinkTarget{K::Anchor, "usage"}},  // the destination's end
      {at(TEXT, "the usage"), std::nullopt},
      {at(TEXT, "[^2]"), DocLinkTarget{K::Footnote, "2"}},
      {at(TEXT, "[^2]", 4), DocLinkTarget{K::Footnote, "2"}},
      {at(TEXT, "@ref"), std::nullopt},  // not a local link
      // A footnote reference in a link's text, and that link's destination.
      {at(TEXT, "[^n]", 1), DocLinkTarget{K::Footnote, "n"}},
      {at(TEXT, "#x"), DocLinkTarget{K::Anchor, "x"}},
      {at(TEXT, "[^2]:"), std::nullopt},  // a definition is no reference
  };
  for (const Case& c : cases) EXPECT_EQ(doc_link_target_at(parsed.root, c.position), c.target) << c.position;
}
