/*
 * Maps ranges inside a docstring's Julia code block back to the file that holds the docstring.
 * Positions in the code first become byte offsets, the block's start then moves them into the
 * docstring text, and the docstring's map leads from there to the file. The tests check the file
 * text that a mapped range covers, and the cases where an offset does not fit in 32 bits or lies
 * outside the map.
 */
#include "text/doc_code_range.hpp"

#include <limits>
#include <string>

#include <gtest/gtest.h>

#include "common/invariant.hpp"
#include "markup/doc_accessors.hpp"
#include "markup/doc_markup.hpp"
#include "syntax/docstring.hpp"
#include "syntax/parse.hpp"

using namespace quelm;
using namespace quelm::text;
using quelm::tree::TextRange;

namespace {

constexpr auto U16 = PositionEncoding::Utf16;
constexpr auto U8 = PositionEncoding::Utf8;

LineRange range(size_t line, size_t start, size_t end_line, size_t end) { return {{line, start}, {end_line, end}}; }

// An indented docstring, so the text is dedented against the file, whose code
// has a character from U+10000 up: 4 bytes, 2 UTF-16 units.
const std::string SOURCE =
    "module M\n"
    "    \"\"\"\n"
    "        f()\n"
    "\n"
    "    ```julia\n"
    "    a = \"\xF0\x9F\x98\x80x\"\n"
    "    b\n"
    "    ```\n"
    "    \"\"\"\n"
    "    f() = 1\n"
    "end\n";

// Keep both members together: block.code points into doc.text, and block.start is the offset in
// that text which the mapping adds to positions in the code.
struct CodeFixture {
  syntax::DocstringText doc;
  syntax::DocCodeBlock block;
};

CodeFixture code_fixture() {
  syntax::ParseResult parsed = syntax::parse_source(SOURCE);
  for (const syntax::SyntaxNode& node : parsed.root.descendants()) {
    std::optional<syntax::SyntaxNode> literal = syntax::docstring_literal(syntax::docstring_parts(node));
    if (!literal) continue;
    auto doc = syntax::docstring_text(*literal);
    if (!doc) break;
    syntax::DocParseResult markup = syntax::parse_documentation(doc->text);
    auto block = syntax::julia_code_block_at(markup.root, doc->text, static_cast<uint32_t>(doc->text.find("a =")));
    if (!block) break;
    return {std::move(*doc), *block};
  }
  // A fatal assertion cannot be used in a function that returns a value, so the failure is
  // recorded and the caller goes on with an empty fixture.
  ADD_FAILURE() << "no Julia code block in the docstring";
  return {};
}

}  // namespace

TEST(LspRangeToTextRange, MapsCodeRangesBackIntoTheFile) {
  CodeFixture fixture = code_fixture();
  // The code is a view into the text the fixture owns.
  LineIndex code(fixture.block.code);
  struct Case {
    LineRange range;
    PositionEncoding encoding;
    std::string_view file_text;
  };
  // In UTF-16 units the first code line has its quote at 4, the emoji at 5 and 6 and the x at 7;
  // in bytes the x is at 9. Character 99 in the last case clamps to the end of the second line.
  const Case cases[] = {
      {range(1, 0, 1, 1), U16, "b"},
      {range(0, 0, 0, 1), U16, "a"},
      {range(0, 7, 0, 8), U16, "x"},  // after the two units of the emoji
      {range(0, 6, 0, 8), U16, "x"},  // inside its pair: after it
      {range(0, 5, 0, 7), U16, "\xF0\x9F\x98\x80"},
      {range(0, 9, 0, 10), U8, "x"},                                  // 5 + 4 bytes
      {range(0, 0, 1, 99), U16, "a = \"\xF0\x9F\x98\x80x\"\n    b"},  // spans the stripped indentation
  };
  for (const Case& c : cases) {
    std::optional<TextRange> file =
        lsp_range_to_text_range(code, c.range, fixture.block.start, fixture.doc.map, c.encoding);
    ASSERT_TRUE(file) << c.file_text;
    EXPECT_EQ(std::string_view(SOURCE).substr(file->start, file->length()), c.file_text);
  }
}

TEST(LspRangeToTextRange, OverflowAndRangesOutsideTheMapGiveNone) {
  constexpr uint32_t MAX = std::numeric_limits<uint32_t>::max();
  LineIndex code("abc\nd");
  using Offsets = std::optional<std::pair<uint32_t, uint32_t>>;
  EXPECT_EQ(code_range_to_doc_range(code, range(0, 0, 1, 1), 10, U8), (Offsets{{10, 15}}));
  // MAX itself is still a valid end. In the next two checks first only the end, then the start as
  // well, goes past it.
  EXPECT_EQ(code_range_to_doc_range(code, range(0, 0, 0, 1), MAX - 1, U8), (Offsets{{MAX - 1, MAX}}));
  EXPECT_EQ(code_range_to_doc_range(code, range(0, 0, 0, 2), MAX - 1, U8), std::nullopt);
  EXPECT_EQ(code_range_to_doc_range(code, range(0, 2, 0, 3), MAX - 1, U8), std::nullopt);
  // An inverted range breaks a precondition and throws, unlike an overflow, which is an ordinary
  // empty result.
  EXPECT_THROW((void)code_range_to_doc_range(code, range(1, 0, 0, 0), 0, U8), InvariantError);

  CodeFixture fixture = code_fixture();
  LineIndex block(fixture.block.code);
  EXPECT_EQ(lsp_range_to_text_range(block, range(0, 0, 0, 1), MAX, fixture.doc.map, U16), std::nullopt);
  // Within 32 bits but past the docstring text: the map refuses it.
  uint32_t past_text = static_cast<uint32_t>(fixture.doc.text.size());
  EXPECT_EQ(lsp_range_to_text_range(block, range(0, 0, 0, 1), past_text, fixture.doc.map, U16), std::nullopt);
}
