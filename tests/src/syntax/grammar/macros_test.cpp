/*
 * Checks identifiers written `var"x"` by calling the grammar functions on lexed text and looking
 * at the returned position and events, and checks nested macro calls by running whole sources
 * through parse_source and looking at the tree's text and errors.
 */
#include <string>

#include <gtest/gtest.h>

#include "lexed_parser.hpp"
#include "syntax/grammar/grammar.hpp"
#include "syntax/parse.hpp"

using namespace quelm;
using namespace quelm::syntax;
using namespace quelm::syntax::grammar;

namespace {

TEST(MacroCalls, NonstandardIdentifierStart) {
  Lexed plain("var\"x\"");
  EXPECT_TRUE(is_nonstandard_identifier_start(plain.parser, 0));
  EventList events;
  // The position returned is the token count, so the whole text was consumed.
  EXPECT_EQ(parse_nonstandard_identifier(plain.parser, 0, events), std::optional<Pos>(plain.tokens.size()));
  EXPECT_FALSE(events.empty());

  // Near misses: triple quotes, another prefix, no string, a space before the parenthesis. A
  // refusal must leave the event list empty.
  for (const char* source : {"var\"\"\"x\"\"\"", "r\"x\"", "var", "var (\"x\")"}) {
    Lexed other(source);
    EXPECT_FALSE(is_nonstandard_identifier_start(other.parser, 0)) << source;
    EventList none;
    EXPECT_FALSE(parse_nonstandard_identifier(other.parser, 0, none)) << source;
    EXPECT_TRUE(none.empty()) << source;
  }
}

// Macro names nested in brackets and arguments in macro arguments stay
// within the nesting limit and keep every token.
TEST(MacroCalls, DeepNesting) {
  std::string names;
  for (int i = 0; i < 40; ++i) names += "@[";
  names += "x";
  for (int i = 0; i < 40; ++i) names += "] y";
  ParseResult nested_names = parse_source(names);
  EXPECT_EQ(nested_names.root.text(), names);
  EXPECT_EQ(nested_names.errors.size(), 40u);

  std::string calls;
  // 1200 levels exceed the limit of 1000, so the nesting error comes first.
  for (int i = 0; i < 1200; ++i) calls += "@m ";
  calls += "x";
  ParseResult deep = parse_source(calls);
  EXPECT_EQ(deep.root.text(), calls);
  ASSERT_FALSE(deep.errors.empty());
  EXPECT_EQ(deep.errors[0].kind, raw_error_kind(ParseErrorKind::NestingTooDeep));
}

}  // namespace
