#include "syntax/kinds.hpp"

#include <map>
#include <set>
#include <string_view>

#include <gtest/gtest.h>

#include "common/invariant.hpp"
#include "syntax/debug_form.hpp"
#include "tree/builder.hpp"

using namespace quelm;
using namespace quelm::syntax;

TEST(SyntaxKinds, RawConversion) {
  EXPECT_EQ(syntax_kind_from_raw(273), SyntaxKind::ERROR);
  EXPECT_EQ(syntax_kind_from_raw(0), SyntaxKind::ROOT);
  try {
    syntax_kind_from_raw(274);
    FAIL() << "expected an invariant error";
  } catch (const InvariantError& error) {
    EXPECT_STREQ(error.what(), "raw syntax kind 274 out of range");
  }
}

// Stored trees and the projection know kinds by these numbers and names.
TEST(SyntaxKinds, NamesAndNumbersRoundTrip) {
  std::map<std::string_view, uint16_t> by_name;
  for (uint16_t raw = 0; raw < SYNTAX_KIND_COUNT; ++raw) {
    std::string_view name = kind_name(syntax_kind_from_raw(raw));
    EXPECT_FALSE(name.empty()) << raw;
    EXPECT_EQ(name.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789_"), std::string_view::npos) << name;
    EXPECT_TRUE(by_name.emplace(name, raw).second) << "two kinds named " << name;
  }
  const std::pair<std::string_view, uint16_t> boundaries[] = {
      {"ROOT", 0},
      {"MACRO_NAME", 87},
      {"WHITESPACE", 88},
      {"BLOCK_COMMENT", 91},
      {"IDENT", 92},
      {"STRING_SUFFIX", 110},
      {"FUNCTION_KW", 111},
      {"WHERE_KW", 141},
      {"EQ", 142},
      {"DOT_XOR_EQ", 259},
      {"LPAREN", 260},
      {"DOLLAR", 269},
      {"UNICODE_ASSIGN_OP", 270},
      {"UNICODE_OP", 272},
      {"ERROR", 273},
  };
  for (auto [name, raw] : boundaries) EXPECT_EQ(by_name[name], raw) << name;

  // The token kinds that the tree records under a kind of their own bear its
  // name; the others have names of their own.
  for (uint16_t t = 0; t < TOKEN_KIND_COUNT; ++t) {
    auto token = static_cast<TokenKind>(t);
    std::string_view name = token_kind_name(token);
    if (token_kind_to_syntax_kind(token) == SyntaxKind::UNICODE_OP && name != "UNICODE_OP")
      EXPECT_FALSE(by_name.contains(name)) << name;
    else
      EXPECT_EQ(name, kind_name(token_kind_to_syntax_kind(token))) << t;
  }
  EXPECT_EQ(token_kind_name(TokenKind::UNICODE_POWER_OP), "UNICODE_POWER_OP");
}

TEST(SyntaxKinds, TokenKindsMapToTreeKinds) {
  std::set<SyntaxKind> reached;
  for (uint16_t t = 0; t < TOKEN_KIND_COUNT; ++t) {
    SyntaxKind kind = token_kind_to_syntax_kind(static_cast<TokenKind>(t));
    EXPECT_EQ(raw_kind(kind), t <= 184 ? t + 88 : raw_kind(SyntaxKind::UNICODE_OP)) << t;
    EXPECT_FALSE(is_node_kind(kind)) << t;
    EXPECT_EQ(kind_class(kind), kind_class(static_cast<TokenKind>(t))) << t;
    reached.insert(kind);
  }
  // Every kind that is not a node is some token's.
  for (uint16_t raw = 0; raw < SYNTAX_KIND_COUNT; ++raw) {
    SyntaxKind kind = syntax_kind_from_raw(raw);
    EXPECT_EQ(is_node_kind(kind), !reached.contains(kind)) << kind_name(kind);
  }
}

// Each class but Node is one run of numbers, and the predicates answer by class.
template <class Kind>
void check_classes(uint16_t count) {
  std::map<KindClass, uint16_t> last_of_class;
  for (uint16_t raw = 0; raw < count; ++raw) {
    auto kind = static_cast<Kind>(raw);
    KindClass found = kind_class(kind);
    EXPECT_EQ(is_trivia(kind), found == KindClass::Trivia) << raw;
    EXPECT_EQ(is_keyword(kind), found == KindClass::Keyword) << raw;
    auto [last, new_class] = last_of_class.try_emplace(found, raw);
    if (!new_class && found != KindClass::Node) {
      EXPECT_EQ(last->second + 1, raw) << "a class breaks off before " << raw;
    }
    last->second = raw;
  }
}

TEST(SyntaxKinds, ClassesAreRunsThatThePredicatesFollow) {
  check_classes<SyntaxKind>(SYNTAX_KIND_COUNT);
  check_classes<TokenKind>(TOKEN_KIND_COUNT);
  for (uint16_t raw = 0; raw < SYNTAX_KIND_COUNT; ++raw) {
    SyntaxKind kind = syntax_kind_from_raw(raw);
    EXPECT_EQ(is_node_kind(kind), kind_class(kind) == KindClass::Node) << kind_name(kind);
  }
  EXPECT_EQ(kind_class(TokenKind::UNICODE_POWER_OP), KindClass::UnicodeOperator);
}

TEST(DebugForm, QuotesAndCutsTokenTexts) {
  struct Case {
    std::string text;
    std::string shown;
  };
  const std::string e_acute = "\xC3\xA9";
  // A quote before the rest, built by appending: `"\"" + rest` trips a false
  // -Wrestrict of GCC 12 in batched builds.
  auto quoted = [](std::string_view rest) { return std::string("\"").append(rest); };
  const Case cases[] = {
      {"x", "\"x\""},
      {std::string(24, 'a'), quoted(std::string(24, 'a') + "\"")},
      {std::string(25, 'a'), quoted(std::string(21, 'a') + " ...\"")},
      // A two-byte character over byte 21: the cut moves past it.
      {std::string(20, 'a') + e_acute + "bbbb", quoted(std::string(20, 'a') + e_acute + " ...\"")},
      // A four-byte character from byte 20: cut at 24.
      {std::string(20, 'a') + "\xF0\x9F\x98\x80" + "b", quoted(std::string(20, 'a') + "\xF0\x9F\x98\x80 ...\"")},
      {"a\tb\"c\\d'e", "\"a\\tb\\\"c\\\\d'e\""},
      {"\r\n", "\"\\r\\n\""},
      {std::string("\0", 1), "\"\\0\""},
      {"\x01\x7F", "\"\\u{1}\\u{7f}\""},
      {"\xC2\xA0", "\"\\u{a0}\""},        // no-break space (Zs)
      {"\xE2\x80\x8B", "\"\\u{200b}\""},  // zero width space (Cf)
      {"\xE2\x80\xA8", "\"\\u{2028}\""},  // line separator (Zl)
      {"e\xCC\x81", "\"e\\u{301}\""},     // combining acute accent extends a grapheme
      {"\xEE\x80\x80", "\"\\u{e000}\""},  // private use
      {e_acute + "\xCE\xB1\xE2\x88\x80", quoted(e_acute + "\xCE\xB1\xE2\x88\x80\"")},
      {"\xF0\x9F\x91\x8D\xF0\x9F\x8F\xBB", "\"\xF0\x9F\x91\x8D\xF0\x9F\x8F\xBB\""},  // emoji with a skin-tone modifier
  };
  for (const Case& c : cases) EXPECT_EQ(quote_token_text(c.text), c.shown) << "text: " << c.text;
}

TEST(DebugForm, DumpsATree) {
  tree::GreenBuilder builder;
  builder.start_node(raw_kind(SyntaxKind::ROOT));
  builder.token(raw_kind(SyntaxKind::IDENT), "x");
  builder.finish_node();
  SyntaxNode root = tree::Node::new_root(builder.finish());
  EXPECT_EQ(debug_dump(root), "ROOT@0..1\n  IDENT@0..1 \"x\"\n");
  EXPECT_EQ(debug_form(root), "ROOT@0..1");
  EXPECT_EQ(debug_form(root.first_token()), "IDENT@0..1 \"x\"");
  EXPECT_EQ(debug_form(SyntaxNodePtr::of(root)), "ROOT@0..1");
}
