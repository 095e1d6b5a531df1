#include "syntax/unescape.hpp"

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "syntax/parse.hpp"

using namespace quelm;
using namespace quelm::syntax;

namespace {

struct Case {
  std::string_view content;  // as written in the source, without delimiters
  std::vector<std::string> pieces;
};

// Contents are raw strings: each backslash stands for itself.
const Case VALID[] = {
    {"", {""}},
    {"plain é text", {"plain é text"}},
    {R"(a\nb)", {"a\nb"}},
    {R"(\"\$\'\\\`)", {"\"$'\\`"}},
    {R"(\a\b\e\f\n\r\t\v)", {"\a\b\x1B\f\n\r\t\v"}},
    {R"(\$x)", {"$x"}},
    // Hexadecimal digits are read greedily up to the maximum.
    {R"(\x41\x4g)", {"A\x04g"}},
    {R"(\x414)", {"A4"}},
    {R"(\u00e9)", {"é"}},
    {R"(\u41)", {"A"}},
    {R"(\u00411)", {"A1"}},
    {R"(\U0001F600)", {"\U0001F600"}},
    {R"(\U10FFFF)", {"\U0010FFFF"}},
    // Octal: up to three digits, one raw byte.
    {R"(\0)", {std::string(1, '\0')}},
    {R"(\101)", {"A"}},
    {R"(\1234)", {"S4"}},
    {R"(\08)",
     {std::string("\0"
                  "8",
                  2)}},
    // Raw bytes may form one character together.
    {R"(\xc3\xa9)", {"é"}},
    {R"(\303\251)", {"é"}},
    // Line continuations split pieces and drop the indentation after them.
    {"a\\\n    b", {"a", "b"}},
    {"a\\\r\n \t b", {"a", "b"}},
    {"a\\\r  b", {"a", "b"}},
    {"a\\\n", {"a", ""}},
    {"\\\n\n b", {"", "\n b"}},
    {"x\\\ny\\\nz", {"x", "y", "z"}},
};

TEST(Unescape, ValidContents) {
  for (const Case& c : VALID) {
    auto pieces = unescape_string_parts(c.content);
    ASSERT_TRUE(pieces.has_value()) << c.content;
    EXPECT_EQ(*pieces, c.pieces) << c.content;
    std::string joined;
    for (const std::string& piece : c.pieces) joined += piece;
    auto text = unescape_string(c.content);
    ASSERT_TRUE(text.has_value()) << c.content;
    EXPECT_EQ(*text, joined) << c.content;
  }
}

TEST(Unescape, Errors) {
  const std::pair<std::string_view, UnescapeError> cases[] = {
      {R"(\q)", UnescapeError::InvalidEscape},
      {R"(\8)", UnescapeError::InvalidEscape},
      {R"(\400)", UnescapeError::InvalidEscape},
      {R"(\x)", UnescapeError::InvalidEscape},
      {R"(\xg)", UnescapeError::InvalidEscape},
      {R"(\u)", UnescapeError::InvalidEscape},
      {R"(\U)", UnescapeError::InvalidEscape},
      {R"(\u{41})", UnescapeError::InvalidEscape},
      {R"(\U00110000)", UnescapeError::InvalidEscape},
      {R"(\UFFFFFFFF)", UnescapeError::InvalidEscape},
      {"\\é", UnescapeError::InvalidEscape},
      {"\\ ", UnescapeError::InvalidEscape},
      {"abc\\", UnescapeError::InvalidEscape},
      {"\\", UnescapeError::InvalidEscape},
      {R"(\xff)", UnescapeError::InvalidUtf8},
      {R"(\377)", UnescapeError::InvalidUtf8},
      {R"(\377\277)", UnescapeError::InvalidUtf8},
      {R"(\xc3)", UnescapeError::InvalidUtf8},
      {R"(\xed\xa0\x80)", UnescapeError::InvalidUtf8},  // a surrogate spelled as bytes
      // Julia takes a surrogate escape; its bytes are no UTF-8.
      {R"(\ud800)", UnescapeError::InvalidUtf8},
      {R"(\udfff)", UnescapeError::InvalidUtf8},
      {R"(\U0000D800)", UnescapeError::InvalidUtf8},
      // A continuation ends a piece: bytes of one character cannot span it.
      {"\\xc3\\\n\\xa9", UnescapeError::InvalidUtf8},
      // The first error met while scanning wins over invalid UTF-8.
      {R"(\xff\q)", UnescapeError::InvalidEscape},
  };
  for (const auto& [content, error] : cases) {
    auto pieces = unescape_string_parts(content);
    ASSERT_FALSE(pieces.has_value()) << content;
    EXPECT_EQ(pieces.error(), error) << content;
    auto text = unescape_string(content);
    ASSERT_FALSE(text.has_value()) << content;
    EXPECT_EQ(text.error(), error) << content;
  }
}

// The escape is named as written, and there is one exactly where unescaping
// fails with InvalidEscape: the checks and the projection rely on both.
TEST(Unescape, FirstInvalidEscapeIsNamedAsWritten) {
  const std::pair<std::string_view, std::string_view> cases[] = {
      {R"(a\qb)", R"(\q)"},
      {R"(\n\t\q\z)", R"(\q)"},  // the first invalid one, after valid ones
      {R"(\xff\q)", R"(\q)"},
      {R"(\x)", R"(\x)"},
      {R"(\xg)", R"(\x)"},
      {R"(\400)", R"(\400)"},
      {R"(\U00110000)", R"(\U00110000)"},
      {R"(\u{41})", R"(\u)"},
      {"\\é!", "\\é"},      // the whole character, not its first byte
      {"abc\\", "\\"},      // a lone backslash at the end
      {"a\\\n\\q", "\\q"},  // after a line continuation
  };
  for (const auto& [content, escape] : cases) {
    EXPECT_EQ(first_invalid_escape(content), escape) << content;
    auto pieces = unescape_string_parts(content);
    EXPECT_TRUE(!pieces && pieces.error() == UnescapeError::InvalidEscape) << content;
  }
  for (const Case& c : VALID) EXPECT_EQ(first_invalid_escape(c.content), std::nullopt) << c.content;
  for (std::string_view bytes : {R"(\xff)", R"(\377\277)", R"(\xc3)", R"(\ud800)"})
    EXPECT_EQ(first_invalid_escape(bytes), std::nullopt) << bytes;
}

TEST(Unescape, DecodeEscapeLeavesTheRestUnread) {
  EscapeStream stream{"x41zz", 0};
  std::string out;
  ASSERT_TRUE(decode_escape(stream, out));
  EXPECT_EQ(out, "A");
  EXPECT_EQ(stream.position, 3u);

  stream = {"n", 0};
  out.clear();
  ASSERT_TRUE(decode_escape(stream, out));
  EXPECT_EQ(out, "\n");
  EXPECT_TRUE(stream.at_end());

  stream = {"", 0};
  EXPECT_FALSE(decode_escape(stream, out));
}

TEST(Unescape, ReadHexDigits) {
  EscapeStream stream{"fF0g", 0};
  EXPECT_EQ(read_hex_digits(stream, 8), 0xFF0u);
  EXPECT_EQ(stream.position, 3u);
  EXPECT_EQ(read_hex_digits(stream, 2), std::nullopt);
  EXPECT_EQ(stream.position, 3u);

  stream = {"123456789", 0};
  EXPECT_EQ(read_hex_digits(stream, 4), 0x1234u);
  EXPECT_EQ(read_hex_digits(stream, 2), 0x56u);
  EXPECT_EQ(read_hex_digits(stream, 8), 0x789u);
  EXPECT_TRUE(stream.at_end());
}

// Real code holds only valid escapes: every content piece of every
// unprefixed string literal in the corpus unescapes.
TEST(Unescape, CorpusStringContents) {
  std::filesystem::path corpus = std::filesystem::path(QUELM_SHARED_DIR) / "corpus";
  if (!std::filesystem::is_directory(corpus)) GTEST_SKIP() << "no corpus at " << corpus;
  size_t contents = 0;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(corpus)) {
    if (!entry.is_regular_file() || entry.path().extension() != ".jl") continue;
    std::ifstream file(entry.path(), std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    ParseResult result = parse_source(text.str());
    for (const SyntaxNode& node : result.root.descendants()) {
      if (node.kind() != SyntaxKind::STRING_LITERAL) continue;
      SyntaxToken first = node.first_token();
      if (first && first.kind() == SyntaxKind::STRING_PREFIX) continue;
      for (const SyntaxElement& child : node.children_with_tokens()) {
        if (!child.is_token() || child.kind() != SyntaxKind::STRING_CONTENT) continue;
        ++contents;
        EXPECT_TRUE(unescape_string_parts(child.as_token().text()).has_value())
            << entry.path() << " at " << child.range().start;
      }
    }
  }
  EXPECT_GT(contents, 0u);
}

}  // namespace
