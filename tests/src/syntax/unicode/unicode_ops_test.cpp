/*
 * Pins down which characters may start or continue an identifier, which are operators and of what
 * class, and which may follow an operator as a suffix. Hand-picked characters show the borderline
 * cases, while sweeps over all code points check the totals. The sweeps also tie the classes
 * together: whatever starts an identifier also continues one, no operator starts one, and each
 * suffix is an identifier character. The totals depend on the Unicode data behind the tables, so a
 * change of that data means counting again.
 */
#include "syntax/unicode_ops.hpp"

#include <string>

#include <gtest/gtest.h>

#include "common/utf8.hpp"
#include "syntax/lexer/unicode_tables.hpp"

using namespace quelm;
using namespace quelm::syntax;

namespace {

// The sweeps include this value, so they use `<=`. They also pass over the surrogates
// U+D800..U+DFFF, for which the classifiers have to give an answer too.
constexpr char32_t LAST_CODE_POINT = 0x10FFFF;

std::string utf8_of(char32_t c) {
  std::string text;
  utf8::append(text, c);
  return text;
}

}  // namespace

TEST(IdentifierClasses, ListedCharacters) {
  // Only three of the four combinations can occur: a character that starts an identifier but does
  // not continue one would contradict the sweep in GeneratedTablesAreWellFormed.
  struct Case {
    char32_t c;
    bool starts;
    bool continues;
  } cases[] = {
      {U'_', true, true},
      {U'a', true, true},
      {U'Z', true, true},
      {U'1', false, true},
      {U'!', false, true},
      {U'@', false, false},
      {U'\u00A0', false, false},  // no-break space
      {U'\u00B5', true, true},    // micro sign (Ll)
      {U'\u03B1', true, true},    // alpha
      {U'\u00B2', false, true},   // superscript two (No)
      {U'\u0301', false, true},   // combining acute accent (Mn)
      {U'\u2202', true, true},    // partial
      {U'\u221E', true, true},    // infinity
      {U'\u2207', true, true},    // nabla
      {U'\u2208', false, false},  // element of: an operator
      {U'\U0001F8B2', false, true},
      {U'\u2196', false, false},  // north west arrow: So, but the arrows block is excluded
      {U'\u21A8', false, false},
      {U'\u2192', false, false},  // rightwards arrow (Sm)
      {U'\u00A6', false, false},  // broken bar
      {U'\u233F', false, false},
      {U'\u2032', false, true},  // prime
      {U'\u2057', false, true},
      {U'\u207A', true, true},  // superscript plus
      {U'\u208E', true, true},  // subscript right parenthesis
      {U'\u2118', true, true},
      {U'\u212E', true, true},
      {U'\u309B', true, true},
      {U'\U0001D7CE', true, true},  // bold digit zero
      {U'\U0001D6C1', true, true},  // bold nabla
      {U'\u20AC', true, true},      // euro sign (Sc)
      {U'\u20C1', true, true},      // Saudi riyal sign: new in Unicode 17.0
      {U'\U0001F600', true, true},  // an emoji (So)
      {U'\uFFFD', false, false},    // replacement character
      {U'\u200B', false, false},    // zero-width space (Cf)
      {U'\u2028', false, false},    // line separator (Zl)
      {U'\uFEFF', false, false},    // byte-order mark (Cf)
      {U'\U000E0001', false, false},
      {LAST_CODE_POINT, false, false},
  };
  for (const Case& c : cases) {
    // The cast prints the code point as a number, to match the "U+" before it.
    EXPECT_EQ(is_identifier_start(c.c), c.starts) << std::hex << "U+" << static_cast<uint32_t>(c.c);
    EXPECT_EQ(is_identifier_char(c.c), c.continues) << std::hex << "U+" << static_cast<uint32_t>(c.c);
  }
}

TEST(IdentifierClasses, AsciiRules) {
  for (char32_t c = 0; c < 0x80; ++c) {
    bool letter = (c >= U'a' && c <= U'z') || (c >= U'A' && c <= U'Z') || c == U'_';
    bool digit = c >= U'0' && c <= U'9';
    EXPECT_EQ(is_identifier_start(c), letter) << static_cast<uint32_t>(c);
    // The `!` behaves like a digit: it may stand inside a name but not begin it.
    EXPECT_EQ(is_identifier_char(c), letter || digit || c == U'!') << static_cast<uint32_t>(c);
  }
  // The end is exclusive, so the last character tested is U+00A0.
  for (char32_t c = 0x80; c < 0xA1; ++c) EXPECT_FALSE(is_identifier_char(c)) << static_cast<uint32_t>(c);
}

// The generated tables: the sizes of the Unicode 17.0 sets, sorted, disjoint,
// non-adjacent ranges above ASCII, and every start character continues too.
TEST(IdentifierClasses, GeneratedTablesAreWellFormed) {
  using unicode_tables::CodePointRange;
  // These are numbers of ranges, not of characters.
  EXPECT_EQ(unicode_tables::IDENTIFIER_START_RANGES.size(), 808u);
  EXPECT_EQ(unicode_tables::IDENTIFIER_CHAR_RANGES.size(), 846u);
  for (auto table : {unicode_tables::IDENTIFIER_START_RANGES, unicode_tables::IDENTIFIER_CHAR_RANGES}) {
    char32_t previous_last = 0x7F;
    for (const CodePointRange& range : table) {
      EXPECT_LE(range.first, range.last);
      // The `+ 1` rejects ranges that merely touch: after 0x100..0x110, a range starting at 0x111
      // fails because 0x111 is not greater than 0x111, and the two must be one range. The starting
      // value 0x7F puts the first range at 0x81 or later.
      EXPECT_GT(range.first, previous_last + 1) << std::hex << static_cast<uint32_t>(range.first);
      previous_last = range.last;
    }
    EXPECT_LE(previous_last, LAST_CODE_POINT);
  }
  for (char32_t c = 0; c <= LAST_CODE_POINT; ++c) {
    if (is_identifier_start(c)) {
      // ASSERT stops at the first bad character; an EXPECT could print a failure for every one of
      // a long run.
      ASSERT_TRUE(is_identifier_char(c)) << std::hex << static_cast<uint32_t>(c);
    }
  }
}

TEST(UnicodeOperators, ClassSizes) {
  // One slot for each value of a uint8_t, so the index below cannot leave the array. The counts
  // stay apart only while the kind numbers fit in eight bits.
  int counts[256] = {};
  int total = 0;
  for (char32_t c = 0; c <= LAST_CODE_POINT; ++c) {
    if (auto kind = unicode_operator_class(c)) {
      ++counts[static_cast<uint8_t>(*kind)];
      ++total;
    }
  }
  // The eight counts below add up to 594 as well, so together they prove that no operator falls
  // into a ninth class.
  EXPECT_EQ(total, 594);
  EXPECT_EQ(counts[static_cast<uint8_t>(TokenKind::UNICODE_ASSIGN_OP)], 3);
  EXPECT_EQ(counts[static_cast<uint8_t>(TokenKind::UNICODE_RADICAL)], 4);
  EXPECT_EQ(counts[static_cast<uint8_t>(TokenKind::UNICODE_OP)], 149);
  EXPECT_EQ(counts[static_cast<uint8_t>(TokenKind::UNICODE_COMPARISON_OP)], 276);
  EXPECT_EQ(counts[static_cast<uint8_t>(TokenKind::UNICODE_COLON_OP)], 6);
  EXPECT_EQ(counts[static_cast<uint8_t>(TokenKind::UNICODE_PLUS_OP)], 53);
  EXPECT_EQ(counts[static_cast<uint8_t>(TokenKind::UNICODE_TIMES_OP)], 73);
  EXPECT_EQ(counts[static_cast<uint8_t>(TokenKind::UNICODE_POWER_OP)], 30);
}

TEST(UnicodeOperators, ListedCharacters) {
  using enum TokenKind;
  // An empty kind does not always mean that the character is no operator: U+2212, U+00B7 and
  // U+0387 have none here because the lexer deals with them before it looks at the table.
  struct Case {
    char32_t c;
    std::optional<TokenKind> kind;
  } cases[] = {
      {U'\u00F7', UNICODE_TIMES_OP},
      {U'\u22BB', UNICODE_PLUS_OP},
      {U'\u221A', UNICODE_RADICAL},
      {U'\u00AC', UNICODE_RADICAL},
      {U'\u2212', std::nullopt},
      {U'\u00B7', std::nullopt},
      {U'\u0387', std::nullopt},
      {U'\u2254', UNICODE_ASSIGN_OP},
      {U'\u2A74', UNICODE_ASSIGN_OP},
      {U'\u2192', UNICODE_OP},
      {U'\U0001F8B2', UNICODE_OP},
      {U'\u2208', UNICODE_COMPARISON_OP},
      {U'\u2264', UNICODE_COMPARISON_OP},
      {U'\u2026', UNICODE_COLON_OP},
      {U'\u00A6', UNICODE_PLUS_OP},
      {U'\u00D7', UNICODE_TIMES_OP},
      {U'\u233F', UNICODE_TIMES_OP},
      {U'\u2191', UNICODE_POWER_OP},
      {U'\uFFEC', UNICODE_POWER_OP},
      {U'\u2196', std::nullopt},
      {U'+', std::nullopt},
      {U'\u2202', std::nullopt},
  };
  for (const Case& c : cases)
    EXPECT_EQ(unicode_operator_class(c.c), c.kind) << std::hex << "U+" << static_cast<uint32_t>(c.c);
}

TEST(UnicodeOperators, NoOperatorStartsAnIdentifier) {
  for (char32_t c = 0; c <= LAST_CODE_POINT; ++c) {
    // Only starting is ruled out. U+1F8B2 is an operator and still continues an identifier, so the
    // same test with is_identifier_char would fail.
    if (unicode_operator_class(c)) {
      EXPECT_FALSE(is_identifier_start(c)) << std::hex << static_cast<uint32_t>(c);
    }
  }
  // The operators that the lexer handles before the table lookup.
  for (char32_t c : {U'\u2212', U'\u00B7', U'\u0387', U'\u00F7', U'\u22BB'})
    EXPECT_FALSE(is_identifier_char(c)) << std::hex << static_cast<uint32_t>(c);
}

TEST(OperatorSuffixes, Membership) {
  int count = 0;
  size_t utf8_bytes = 0;
  for (char32_t c = 0; c <= LAST_CODE_POINT; ++c) {
    if (!is_operator_suffix(c)) continue;
    ++count;
    // The byte total backs up the count: swapping a two-byte suffix for a three-byte one leaves
    // the count at 117 but moves the sum away from 340.
    utf8_bytes += utf8_of(c).size();
    EXPECT_GE(c, 0x80u);
    EXPECT_TRUE(is_identifier_char(c)) << std::hex << static_cast<uint32_t>(c);
  }
  EXPECT_EQ(count, 117);
  EXPECT_EQ(utf8_bytes, 340u);
  for (char32_t c : {U'\u00B2', U'\u2081', U'\u1D40', U'\u2032', U'\u2057', U'\uA71D', U'\u02B0'})
    EXPECT_TRUE(is_operator_suffix(c)) << std::hex << static_cast<uint32_t>(c);
  // Near misses: U+02B1 directly follows the accepted U+02B0, and the ASCII `'` and `2` resemble
  // the accepted U+2032 and U+00B2.
  for (char32_t c : {U'\u00B4', U'\u02B1', U'\u2072', U'\u2094', U'\u1D2D', U'\'', U'2'})
    EXPECT_FALSE(is_operator_suffix(c)) << std::hex << static_cast<uint32_t>(c);
}

TEST(OperatorSuffixes, HasOperatorSuffix) {
  EXPECT_FALSE(has_operator_suffix("+"));
  EXPECT_FALSE(has_operator_suffix(""));
  // The arrow is itself the operator, so being outside ASCII is not enough to count as a suffix.
  EXPECT_FALSE(has_operator_suffix("\u2192"));
  EXPECT_TRUE(has_operator_suffix("+\u2081"));
  EXPECT_TRUE(has_operator_suffix("*\u2032"));
  EXPECT_TRUE(has_operator_suffix(".+\u1D40"));
  // A broken sequence is no character; a suffix after it still counts.
  EXPECT_FALSE(has_operator_suffix("+\xE2\x82"));
  // The byte 0xFF cannot occur in UTF-8, so the scan has to step past it to reach U+2081.
  EXPECT_TRUE(has_operator_suffix("+\xFF\u2081"));
}
