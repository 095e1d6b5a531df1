#include "common/unicode_text.hpp"

#include <gtest/gtest.h>

using namespace quelm::unicode;

TEST(UnicodeText, WhiteSpaceIsTheUnicodeProperty) {
  for (char32_t c :
       {0x09, 0x0A, 0x0B, 0x0C, 0x0D, 0x20, 0x85, 0xA0, 0x1680, 0x2000, 0x200A, 0x2028, 0x2029, 0x202F, 0x205F, 0x3000})
    EXPECT_TRUE(is_white_space(c)) << std::hex << static_cast<uint32_t>(c);
  // Neighbours of the ranges, and the invisible characters that are not spaces.
  for (char32_t c : {0x08, 0x0E, 0x1F, 0x21, 0x84, 0x200B, 0x180E, 0x2060, 0xFEFF})
    EXPECT_FALSE(is_white_space(c)) << std::hex << static_cast<uint32_t>(c);
}

TEST(UnicodeText, TrimsWhiteSpaceButNeverInvalidBytes) {
  struct Case {
    std::string_view text;
    std::string_view start_trimmed;
    std::string_view end_trimmed;
  };
  // clang-format off
  const Case cases[] = {
      {"",                          "",              ""},
      {" \t\n",                     "",              ""},
      {"\xC2\xA0" "1.0\xE3\x80\x80", "1.0\xE3\x80\x80", "\xC2\xA0" "1.0"},
      {"\xE2\x80\xA8x\xE2\x80\xA9",  "x\xE2\x80\xA9",  "\xE2\x80\xA8x"},
      // A lone continuation byte and a cut-off sequence are not white space,
      // even where their bytes end a white-space character.
      {"\xA0x\xA0",                 "\xA0x\xA0",     "\xA0x\xA0"},
      {"x\x80\x80 ",                "x\x80\x80 ",    "x\x80\x80"},
      {" \xE3\x80",                 "\xE3\x80",      " \xE3\x80"},
  };
  // clang-format on
  for (const Case& c : cases) {
    EXPECT_EQ(trim_white_space_start(c.text), c.start_trimmed) << c.text;
    EXPECT_EQ(trim_white_space_end(c.text), c.end_trimmed) << c.text;
  }
  EXPECT_EQ(trim_white_space("\xE2\x80\x83 a b\r\n"), "a b");
}

TEST(UnicodeText, FindsWhiteSpaceAtAndBeforeAnOffset) {
  std::string_view text = "a\xC2\xA0z";
  EXPECT_TRUE(white_space_at(text, 1));
  EXPECT_FALSE(white_space_at(text, 2));  // inside the character
  EXPECT_FALSE(white_space_at(text, 4));  // past the end
  EXPECT_TRUE(white_space_before(text, 3));
  EXPECT_FALSE(white_space_before(text, 2));
  EXPECT_FALSE(white_space_before(text, 0));
}

TEST(UnicodeText, PrintableExcludesControlsFormatsUnassignedAndSpacesButTheBlank) {
  struct Case {
    char32_t c;
    bool printable;
  };
  // clang-format off
  const Case cases[] = {
      {U'a', true},    {U' ', true},     {0xE9, true},     {0x301, true},   {0x1F600, true},
      {0x00, false},   {0x1F, false},    {0x7F, false},    {0x85, false},   // Cc
      {0xAD, false},   {0x200B, false},  {0xFEFF, false},                   // Cf
      {0xE000, false}, {0x10FFFD, false},                                   // Co
      {0x378, false},  {0x10FFFF, false},                                   // Cn
      {0xA0, false},   {0x3000, false},  {0x2028, false},  {0x2029, false}, // Zs, Zl, Zp
  };
  // clang-format on
  for (const Case& c : cases) EXPECT_EQ(is_printable(c.c), c.printable) << std::hex << static_cast<uint32_t>(c.c);
}

TEST(UnicodeText, GraphemeExtendersAreCombiningMarksNotEmojiModifiers) {
  for (char32_t c : {0x300, 0x301, 0x200C, 0xFE0F, 0xE0100})
    EXPECT_TRUE(extends_grapheme(c)) << std::hex << static_cast<uint32_t>(c);
  for (char32_t c : {0x41, 0x2FF, 0x200D, 0x1F3FB, 0x1F3FF})
    EXPECT_FALSE(extends_grapheme(c)) << std::hex << static_cast<uint32_t>(c);
}

TEST(UnicodeText, AlphabeticAreLettersLetterNumbersAndCircledLetters) {
  // α, ª (Lo), ǅ (Lt), ʰ (Lm), Ⅻ (Nl), Ⓐ and 🅰 (So, Other_Alphabetic), 字.
  for (char32_t c :
       {U'a', U'Z', U'\u03B1', U'\u00AA', U'\u01C5', U'\u02B0', U'\u216B', U'\u24B6', U'\U0001F170', U'\u5B57'})
    EXPECT_TRUE(is_alphabetic(c)) << std::hex << static_cast<uint32_t>(c);
  // _, 1, ⊕ and √ (Sm), © and 😀 (So), ² (No), U+0301 (Mn).
  for (char32_t c : {U'_', U'1', U'\u2295', U'\u221A', U'\u00A9', U'\U0001F600', U'\u00B2', U'\u0301'})
    EXPECT_FALSE(is_alphabetic(c)) << std::hex << static_cast<uint32_t>(c);
}

TEST(UnicodeText, AlphanumericAddsEveryKindOfNumber) {
  // 7, ٣ (Nd), ² and ½ (No), Ⅻ (Nl), and the letters.
  for (char32_t c : {U'7', U'\u0663', U'\u00B2', U'\u00BD', U'\u216B', U'x', U'\u03B1'})
    EXPECT_TRUE(is_alphanumeric(c)) << std::hex << static_cast<uint32_t>(c);
  for (char32_t c : {U'_', U'!', U'.', U'\u2295', U'\U0001F600', U'\u0301'})
    EXPECT_FALSE(is_alphanumeric(c)) << std::hex << static_cast<uint32_t>(c);
}

TEST(UnicodeText, UppercaseAreCapitalsAndUppercaseSymbols) {
  // Δ, Ж, Ⅻ and Ⓐ (Other_Uppercase); ǅ is titlecase, not uppercase.
  for (char32_t c : {U'A', U'Z', U'\u0394', U'\u0416', U'\u216B', U'\u24B6'})
    EXPECT_TRUE(is_uppercase(c)) << std::hex << static_cast<uint32_t>(c);
  for (char32_t c : {U'a', U'_', U'1', U'\u03B4', U'\u01C5', U'\u24D0', U'\u5B57'})
    EXPECT_FALSE(is_uppercase(c)) << std::hex << static_cast<uint32_t>(c);
}
