/*
 * Checks the helpers that read meaning out of parsed documentation markup: heading levels, plain
 * text and anchors, slugs, code block languages, link destinations and footnote labels. Most tests
 * parse a short text, pick the first node of a wanted kind and compare what the helpers return.
 * The last test goes the whole way from a source file through its docstring to the markup and back
 * to file offsets.
 */
#include "markup/doc_accessors.hpp"

#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "markup/doc_markup.hpp"
#include "syntax/docstring.hpp"
#include "syntax/parse.hpp"

using namespace quelm::syntax;

namespace {

// The first node of `kind` in the markup of `text`; the tree stays alive with it.
DocSyntaxNode first_of(std::string_view text, DocKind kind) {
  for (const DocSyntaxNode& node : parse_documentation(text).root.descendants())
    if (node.kind() == kind) return node;
  // An empty node tests as false, which is how callers notice that the text did not parse into the
  // expected kind.
  return {};
}

// A missing link is recorded as a failure but does not stop the test, so the result may be an
// empty token that the caller has to check before use.
DocSyntaxToken destination_of(std::string_view text) {
  DocSyntaxNode link = first_of(text, DocKind::LINK);
  EXPECT_TRUE(link) << text;
  std::optional<DocSyntaxToken> token = link ? doc_child_token(link, DocKind::LINK_DESTINATION) : std::nullopt;
  return token.value_or(DocSyntaxToken());
}

std::string_view slice(std::string_view text, std::optional<TextRange> range) {
  return range ? text.substr(range->start, range->length()) : std::string_view("<none>");
}

}  // namespace

TEST(DocAccessors, HeadingLevelsAndAnchors) {
  struct Case {
    std::string_view text;
    DocKind kind;
    uint32_t level;
    std::string_view plain;
    std::string_view anchor;
  };
  // The level comes from the number of # signs, or from the underline: 1 for = and 2 for -. Plain
  // text is built first and the anchor follows from it: "The sin function – overview" loses its
  // dash, and the spaces on both sides of it merge into a single hyphen. In the last row x^2 loses
  // the caret and ends as x2.
  const Case cases[] = {
      {"### x\n", DocKind::ATX_HEADING, 3, "x", "x"},
      {"x\n===\n", DocKind::SETEXT_HEADING, 1, "x", "x"},
      {"x\n---\n", DocKind::SETEXT_HEADING, 2, "x", "x"},
      {"# The `sin` *function* -- overview\n", DocKind::ATX_HEADING, 1, "The sin function \u2013 overview",
       "the-sin-function-overview"},
      // Escapes lose their backslash; the destination and markers say nothing.
      {"## \\*Keyword\\* [arguments](#args) --- $x^2$\n", DocKind::ATX_HEADING, 2, "*Keyword* arguments \u2014 x^2",
       "keyword-arguments-x2"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    DocSyntaxNode heading = first_of(c.text, c.kind);
    ASSERT_TRUE(heading);
    EXPECT_EQ(doc_heading_level(heading), c.level);
    EXPECT_EQ(doc_plain_text(heading), c.plain);
    EXPECT_EQ(doc_heading_anchor(heading), c.anchor);
  }
  // A soft line break is a space; the text is trimmed.
  EXPECT_EQ(doc_plain_text(first_of("  a\nb  \n", DocKind::PARAGRAPH)), "a b");
}

TEST(DocAccessors, Slugify) {
  // White space becomes a hyphen once something follows it, so runs collapse ("  Foo  Bar " gives
  // foo-bar) and the ends leave none. Text made up of dropped characters gives an empty slug,
  // which callers must expect. Letters outside ASCII are lowercased and kept, not transliterated.
  const std::pair<std::string_view, std::string_view> cases[] = {
      {"Hello, World!", "hello-world"},
      {"  Foo  Bar ", "foo-bar"},
      {"a - b", "a--b"},
      {"a -", "a"},
      {"-a", "-a"},
      {"snake_case", "snake_case"},
      {"!!!", ""},
      {"", ""},
      {"a\u00A0\u2003b", "a-b"},  // Unicode spaces separate
      {"x (y)", "x-y"},           // dropped characters keep the pending separator
      {"\u00C4RGER Stra\u00DFe", "\u00E4rger-stra\u00DFe"},
      {"\u0130x", "ix"},  // U+0130 lowercases to "i" and a combining dot, which is dropped
      {"\u03A3\u0399\u0393\u039C\u0391 2", "\u03C3\u03B9\u03B3\u03BC\u03B1-2"},
      {"\u0939\u093F\u0928\u094D\u0926\u0940", "\u0939\u093F\u0928\u0926\u0940"},  // vowel signs stay, the virama goes
      {"v1.2 \u00BD", "v12-\u00BD"},
  };
  for (const auto& [text, slug] : cases) EXPECT_EQ(slugify(text), slug) << text;
}

// Expected values list the kind, the block, the name and the remaining text, in that order.
// Outside Documenter blocks, B::Docs merely fills the second place so that a name can follow.
TEST(DocAccessors, InfoStrings) {
  using K = CodeLanguageKind;
  using B = DocumenterBlockKind;
  struct Case {
    std::string_view info;
    CodeBlockLanguage language;
  };
  // Words are compared whole and by case: jldoctests and julia foo fall to Other with the full
  // string as name, and @Example is an unknown block. For jldoctest, the part before the semicolon
  // is the name and the part after it the remaining text, which is absent when blank. Documenter
  // blocks have no name, so what follows the word goes into the remaining text, without leading
  // semicolons or outer spaces.
  const Case cases[] = {
      {"", {}},
      {" julia ", {K::Julia}},
      {"julia-repl", {K::JuliaRepl}},
      {"jldoctest", {K::JlDoctest}},
      {"jldoctest mytest; setup = :(using X)", {K::JlDoctest, B::Docs, "mytest", "setup = :(using X)"}},
      {"jldoctest; setup = 1", {K::JlDoctest, B::Docs, std::nullopt, "setup = 1"}},
      {"jldoctest name ;  ", {K::JlDoctest, B::Docs, "name", std::nullopt}},
      {"@docs", {K::DocumenterBlock, B::Docs}},
      {"@setup abc", {K::DocumenterBlock, B::Setup, std::nullopt, "abc"}},
      {"@repl; x", {K::DocumenterBlock, B::Repl, std::nullopt, "x"}},
      {"@raw html", {K::DocumenterBlock, B::Raw, std::nullopt, "html"}},
      {"@example ;; a b ", {K::DocumenterBlock, B::Example, std::nullopt, "a b"}},
      {"@foo bar", {K::UnknownAtBlock, B::Docs, "foo", "bar"}},
      {"@Example", {K::UnknownAtBlock, B::Docs, "Example", std::nullopt}},
      {"@", {K::UnknownAtBlock, B::Docs, "", std::nullopt}},
      {"python", {K::Other, B::Docs, "python"}},
      {"jldoctests", {K::Other, B::Docs, "jldoctests"}},
      {"julia foo", {K::Other, B::Docs, "julia foo"}},
  };
  for (const Case& c : cases) EXPECT_EQ(classify_info_string(c.info), c.language) << '"' << c.info << '"';
  EXPECT_EQ(documenter_block_name(DocumenterBlockKind::Autodocs), "autodocs");
}

TEST(DocAccessors, ChildTokensOfBlocks) {
  DocSyntaxNode fence = first_of("``` julia \nx\n```\n", DocKind::FENCED_CODE_BLOCK);
  ASSERT_TRUE(fence);
  EXPECT_EQ(code_block_info_string(fence), "julia");
  EXPECT_EQ(code_block_language(fence).kind, CodeLanguageKind::Julia);
  // The opening line takes 11 bytes including its line break, so the code runs from 11 to 13 and
  // includes the line break after x.
  EXPECT_EQ(doc_code_text_range(fence), (TextRange{11, 13}));

  // Without an info string there is no token for it, yet the text accessor returns an empty
  // string. Callers that need to tell the two apart must ask for the token.
  DocSyntaxNode bare = first_of("```\nx\n```\n", DocKind::FENCED_CODE_BLOCK);
  EXPECT_EQ(code_block_info_string(bare), "");
  EXPECT_EQ(code_block_language(bare).kind, CodeLanguageKind::Empty);
  EXPECT_FALSE(doc_child_token(bare, DocKind::INFO_STRING));
  EXPECT_FALSE(doc_code_text_range(first_of("```math\nx\n```\n", DocKind::MATH_BLOCK)));

  // Grandchildren are not looked at: the paragraph's TEXT is no child of the definition.
  DocSyntaxNode definition = first_of("[^note]: text\n", DocKind::FOOTNOTE_DEFINITION);
  EXPECT_EQ(footnote_definition_label(definition), "note");
  EXPECT_FALSE(doc_child_token(definition, DocKind::TEXT));
  EXPECT_EQ(doc_child_token_text(definition, DocKind::TEXT), "");
  EXPECT_EQ(footnote_reference_label(first_of("a[^2]\n", DocKind::FOOTNOTE_REFERENCE)), "2");

  // The destination keeps its inner spaces: it starts after the parenthesis at 3 and covers 8
  // bytes, hence 4 to 12. Trimming is left to the helpers that interpret it.
  DocSyntaxNode link = first_of("[a]( @ref x )\n", DocKind::LINK);
  EXPECT_EQ(link_destination_text(link), " @ref x ");
  EXPECT_EQ(link_destination_range(link), (TextRange{4, 12}));
  EXPECT_EQ(link_destination_text(first_of("<https://x.org>\n", DocKind::AUTOLINK)), "https://x.org");
  EXPECT_EQ(link_destination_text(first_of("![alt] (p.png)\n", DocKind::IMAGE)), "p.png");
}

TEST(DocAccessors, LinkDestinations) {
  // The word ends at the first white space, Unicode included, and the rest is trimmed. Leading
  // space is not skipped, so " x" gives an empty word with rest x; callers have to trim beforehand
  // if they want the first real word.
  const std::tuple<std::string_view, std::string_view, std::string_view> words[] = {
      {"@ref Base.sin ", "@ref", "Base.sin"},
      {"@ref", "@ref", ""},
      {"a\u3000 b c", "a", "b c"},
      {" x", "", "x"},
  };
  for (const auto& [text, word, rest] : words) {
    FirstWord split = split_first_word(text);
    EXPECT_EQ(split.word, word) << text;
    EXPECT_EQ(split.rest, rest) << text;
  }

  using K = LinkDestinationKind;
  // Surrounding spaces are ignored here, and the word must match in full: @refs is not @ref.
  // Unknown words are kept with their leading @ signs removed, so @@extref becomes extref.
  const std::pair<std::string_view, LinkDestination> kinds[] = {
      {" @ref ", {K::Ref}},          {"@ref Base.sin", {K::Ref}},
      {"@id intro", {K::Id}},        {"@@extref x", {K::Other, "extref"}},
      {"@refs", {K::Other, "refs"}},
  };
  for (const auto& [text, kind] : kinds) EXPECT_EQ(link_destination_kind(text), kind) << text;

  // The range returned is relative to the whole text, not to the destination. In "[x](@ref
  // Base.sin )" the destination starts at 4 and the target lies from 10 to 18, without the spaces
  // around it. A bare @ref has no target.
  const std::pair<std::string_view, std::string_view> targets[] = {
      {"[x](@ref)", "<none>"},
      {"[x]( @ref  )", "<none>"},
      {"[x](@ref  Base.sin )", "Base.sin"},
      {"[x]( @id my anchor)", "my anchor"},
      {"[x](\u2003@ref\u2003T)", "T"},
  };
  for (const auto& [text, target] : targets) {
    DocSyntaxToken destination = destination_of(text);
    if (!destination) continue;
    EXPECT_EQ(slice(text, ref_target_range(destination)), target) << text;
  }
  EXPECT_EQ(link_destination_kind(destination_of("[x]( @id a )")).kind, LinkDestinationKind::Id);
}

// The file holds a docstring indented in a module, with an escape before the
// second heading, so text and file offsets differ by more than a shift.
TEST(DocAccessors, HeadingsMapBackToTheirBytesInTheFile) {
  const std::string source = R"(module M
    """
        f(x)

    # Heading `one`

    Text \\ and \$ more.
    ## Two
    """
    f(x) = x
end
)";
  ParseResult parsed = parse_source(source);
  std::optional<SyntaxNode> literal;
  // The literal is kept once found, so later nodes cannot replace it.
  for (const SyntaxNode& node : parsed.root.descendants())
    if (!literal) literal = docstring_literal(docstring_parts(node));
  ASSERT_TRUE(literal);
  auto doc = docstring_text(*literal);
  ASSERT_TRUE(doc);
  DocParseResult markup = parse_documentation(doc->text);
  std::vector<std::string> headings;
  for (const DocSyntaxNode& node : markup.root.descendants()) {
    if (node.kind() != DocKind::ATX_HEADING) continue;
    std::optional<TextRange> file = doc->doc_range_to_file(node.range().start, node.range().end);
    ASSERT_TRUE(file);
    // The comparison holds because neither heading contains an escape, so their bytes are the same
    // in the file and in the text.
    EXPECT_EQ(source.substr(file->start, file->length()), node.text());
    headings.push_back(doc_heading_anchor(node));
  }
  EXPECT_EQ(headings, (std::vector<std::string>{"heading-one", "two"}));
}
