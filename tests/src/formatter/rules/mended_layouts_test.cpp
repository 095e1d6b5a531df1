// Layouts that would change the program if the rules were applied to the
// letter: each case must come out as given, read back as the same program,
// and pass the safe mode.

#include <gtest/gtest.h>

#include "formatter/format.hpp"
#include "sexpr/sexpr.hpp"
#include "syntax/parse.hpp"

namespace quelm::format {
namespace {

struct Mended {
  const char* source;
  const char* formatted;
  // The output respells a float, which only the safe mode's comparison
  // (by value) sees through.
  bool respelled = false;
  // The source holds a syntax error, which the safe mode refuses.
  bool erroneous = false;
};

// clang-format off
const Mended MENDED[] = {
    // A command literal is compared as written: its interpolations stay.
    {"x = `echo $(a+b)`\n",  "x = `echo $(a+b)`\n"},
    {"x = \"$(a+b)\"\n",     "x = \"$(a + b)\"\n"},
    // Tokens printed tight must lex as themselves: not `a::b`, not `1_0....`.
    {"a : :b\n",             "a : :b\n"},
    {"f(1_0. ...)\n",        "f(1_0. ...)\n"},
    {"x = (1_0. ...)\n",     "x = (1_0. ...)\n"},
    {"x = (1. ...)\n",       "x = (1.0...)\n", true},
    {"x :: :T\n",            "x:::T\n"},
    // Names that stood apart are not glued together.
    {"export a b\n",         "export a b\n", false, true},
    {"export a, b\n",        "export a, b\n"},
    // An exponent marker without digits is not a number.
    {"x = 1e+\n",            "x = 1e+\n"},
    // A sign the parser would merge with the number is kept apart.
    {"+ 0x1\n",              "+(0x01)\n"},
    {"- 0b1\n",              "-0b1\n"},  // not merged by the parser
    {"- 1.5\n",              "-(1.5)\n"},
    {"- 2x\n",               "-(2)x\n"},
};
// clang-format on

std::string projection(std::string_view source) {
  syntax::ParseResult parsed = syntax::parse_source(source);
  return sexpr::to_sexpr(parsed.root, parsed.errors);
}

TEST(MendedLayouts, ReadBackAsTheSameProgram) {
  const FormatOptions options{92, 4, LineEnding::Lf};
  for (const Mended& c : MENDED) {
    FormatResult formatted = format_source(c.source, options);
    ASSERT_TRUE(formatted) << c.source;
    EXPECT_EQ(*formatted, c.formatted) << c.source;
    if (!c.respelled) {
      EXPECT_EQ(projection(*formatted), projection(c.source)) << c.source;
    }
    EXPECT_EQ(bool(format_source_safe(c.source, options)), !c.erroneous) << c.source;
  }
}

}  // namespace
}  // namespace quelm::format
