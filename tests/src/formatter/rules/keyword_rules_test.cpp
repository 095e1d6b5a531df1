#include "formatter/rules/keyword_rules.hpp"

#include <gtest/gtest.h>

#include "formatter/format.hpp"

namespace quelm::format {
namespace {

struct SafeCase {
  uint32_t width;
  const char* source;
  const char* formatted;
};

// clang-format off
const SafeCase SAFE_CASES[] = {
    // The safe mode compares a command literal as written, a string by what it holds.
    {92, "x = `echo $(1.) $(0x1)`\n",           "x = `echo $(1.) $(0x1)`\n"},
    {92, "x = ```\n  ls $(2.)\n  ```\n",        "x = ```\n  ls $(2.)\n  ```\n"},
    {92, "x = \"echo $(1.) $(0x1)\"\n",         "x = \"echo $(1.0) $(0x01)\"\n"},
    {92, "x = \"\"\"\n  a $(1.)\n  \"\"\"\n",   "x = \"\"\"\n  a $(1.0)\n  \"\"\"\n"},
    // Lists broken after a comma or the ":" of `using` still read as one statement.
    {20, "using LinearAlgebra: dot, norm\n",    "using LinearAlgebra:\n    dot,\n    norm\n"},
    {12, "import A, B, C\n",                    "import A,\n    B,\n    C\n"},
    {12, "export first, second\n",              "export first,\n    second\n"},
    {12, "return first, second\n",              "return first,\n    second\n"},
    {12, "first, second = 1, 2\n",              "first,\n    second = 1,\n    2\n"},
    // Statements that take the spaces before what ends them, in a parent laid out as written.
    {92, "#= a =# #= b =#\nreturn x  # c\n",    "#= a =# #= b =#\nreturn x  # c\n"},
    {92, "begin return x end\n",                "begin\n    return x\nend\n"},
    {92, "a && return x  # c\n",               "a && return x # c\n"},
};
// clang-format on

TEST(KeywordRules, LayoutsPassTheSafeMode) {
  for (const SafeCase& c : SAFE_CASES) {
    FormatResult formatted = format_source_safe(c.source, FormatOptions{c.width, 4, LineEnding::Lf});
    if (!formatted) {
      ADD_FAILURE() << c.source << format_error_message(formatted.error());
      continue;
    }
    EXPECT_EQ(*formatted, c.formatted) << c.source;
  }
}

}  // namespace
}  // namespace quelm::format
