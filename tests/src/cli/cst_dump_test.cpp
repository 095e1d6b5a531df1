#include <gtest/gtest.h>

#include <string>

#include "cli/cst_dump.hpp"
#include "parser/parse.hpp"

using namespace quelm;
using quelm::cli::print_cst_node;
using quelm::cli::quote_dump_text;

namespace {

TEST(CstDump, QuotesAndCutsTokenTexts) {
  struct Case {
    std::string text;
    std::string shown;
  };
  const std::string e_acute = "\xC3\xA9";
  const Case cases[] = {
      {"x", "\"x\""},
      {std::string(24, 'a'), "\"" + std::string(24, 'a') + "\""},
      {std::string(25, 'a'), "\"" + std::string(21, 'a') + " ...\""},
      // A two-byte character over byte 21: the cut moves past it.
      {std::string(20, 'a') + e_acute + "bbbb", "\"" + std::string(20, 'a') + e_acute + " ...\""},
      // A four-byte character from byte 20: cut at 24.
      {std::string(20, 'a') + "\xF0\x9F\x98\x80" + "b", "\"" + std::string(20, 'a') + "\xF0\x9F\x98\x80 ...\""},
      {"a\tb\"c\\d'e", "\"a\\tb\\\"c\\\\d'e\""},
      {"\r\n", "\"\\r\\n\""},
      {std::string("\0", 1), "\"\\0\""},
      {"\x01\x7F", "\"\\u{1}\\u{7f}\""},
      {"\xC2\xA0", "\"\\u{a0}\""},              // no-break space (Zs)
      {"\xE2\x80\x8B", "\"\\u{200b}\""},        // zero width space (Cf)
      {"\xE2\x80\xA8", "\"\\u{2028}\""},        // line separator (Zl)
      {"e\xCC\x81", "\"e\\u{301}\""},           // combining acute accent extends a grapheme
      {"\xEE\x80\x80", "\"\\u{e000}\""},        // private use
      {e_acute + "\xCE\xB1\xE2\x88\x80", "\"" + e_acute + "\xCE\xB1\xE2\x88\x80\""},
      {"\xF0\x9F\x91\x8D\xF0\x9F\x8F\xBB", "\"\xF0\x9F\x91\x8D\xF0\x9F\x8F\xBB\""},  // emoji with a skin-tone modifier
  };
  for (const Case& c : cases) EXPECT_EQ(quote_dump_text(c.text), c.shown) << "text: " << c.text;
}

TEST(CstDump, DumpsEveryElementInPreorder) {
  std::string out;
  print_cst_node(parse_source("").root, out);
  EXPECT_EQ(out, "ROOT@0..0\n");

  out.clear();
  print_cst_node(parse_source("x").root, out);
  EXPECT_TRUE(out.starts_with("ROOT@0..1\n  ")) << out;
  EXPECT_NE(out.find("IDENT@0..1 \"x\"\n"), std::string::npos) << out;
  EXPECT_TRUE(out.ends_with("\n"));

  // Trivia are listed too, and every line is one element.
  out.clear();
  print_cst_node(parse_source("x = 1 # c\n").root, out);
  EXPECT_NE(out.find("WHITESPACE@1..2 \" \"\n"), std::string::npos) << out;
  EXPECT_NE(out.find("COMMENT@6..9 \"# c\"\n"), std::string::npos) << out;
  EXPECT_NE(out.find("NEWLINE@9..10 \"\\n\"\n"), std::string::npos) << out;
}

}  // namespace
