#include "formatter/rules/literal.hpp"

#include <gtest/gtest.h>

#include "formatter/format.hpp"

namespace quelm::format {
namespace {

struct Spelling {
  const char* source;
  const char* printed;
};

// clang-format off
const Spelling SPELLINGS[] = {
    // Hexadecimal integers show the width of their type.
    {"0x1",        "0x01"},
    {"0x01",       "0x01"},
    {"0x001",      "0x0001"},
    {"0x12345",    "0x00012345"},
    {"0x1_00",     "0x01_00"},
    {"0x1_000",    "0x1_000"},
    {"0xABCDEFabcdefABCDE", "0x000000000000000ABCDEFabcdefABCDE"},
    {"0x0123456789abcdef0123456789abcdef0", "0x0123456789abcdef0123456789abcdef0"},
    {"0X1",        "0X1"},
    // Other integers keep every digit.
    {"0b0001",     "0b0001"},
    {"0o017",      "0o017"},
    {"0012",       "0012"},
    // Decimal floats have one spelling.
    {"1.",         "1.0"},
    {".5",         "0.5"},
    {"0.",         "0.0"},
    {".0",         "0.0"},
    {"0.0",        "0.0"},
    {"007.250",    "7.25"},
    {"1E5",        "1.0e5"},
    {"1.5E+10",    "1.5e+10"},
    {"2.5e-007",   "2.5e-7"},
    {"1e+05",      "1.0e+5"},
    {"1.0e0",      "1.0e0"},
    {"3f0",        "3.0f0"},
    // Kept: underscores, hexadecimal floats, and a marker without digits,
    // which is an invalid literal that must not become the number 1.
    {"1_0.5",      "1_0.5"},
    {"1_000.0",    "1_000.0"},
    {"0x1p3",      "0x1p3"},
    {"1e+",        "1e+"},
};
// clang-format on

TEST(FormatLiteral, RespellsOnlyHexadecimalIntegersAndDecimalFloats) {
  for (const Spelling& spelling : SPELLINGS) {
    std::string source = std::string("x = ") + spelling.source + "\n";
    FormatResult formatted = format_source(source, FormatOptions{92, 4, LineEnding::Lf});
    ASSERT_TRUE(formatted) << source;
    // The assignment itself may be kept as written; the literal is its last token.
    std::string_view text = *formatted;
    text.remove_suffix(1);
    EXPECT_EQ(text.substr(text.rfind(' ') + 1), spelling.printed) << spelling.source;
  }
}

TEST(FormatLiteral, StripsOnlyLeadingZeros) {
  EXPECT_EQ(strip_leading_zeros(""), "0");
  EXPECT_EQ(strip_leading_zeros("000"), "0");
  EXPECT_EQ(strip_leading_zeros("0070"), "70");
}

}  // namespace
}  // namespace quelm::format
