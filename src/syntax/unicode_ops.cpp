/*
 * Sorts code points above ASCII into classes by binary search over sorted tables of ranges. One
 * template, find_range, serves the operator and suffix tables written out here as well as the
 * identifier tables from unicode_tables. The identifier functions are the non-ASCII half of the
 * inline checks in the header, which answer code points below 0x80 themselves and come here for
 * the rest. The text scan at the end decodes UTF-8 and asks the single-character suffix test about
 * what it finds. The functions keep no state between calls, so their order does not matter.
 */
#include "syntax/unicode_ops.hpp"

#include <algorithm>
#include <span>

#include "common/utf8.hpp"
#include "syntax/lexer/unicode_tables.hpp"

namespace quelm::syntax {
namespace {

using unicode_tables::CodePointRange;

// A run of neighbouring code points that share one kind. Where the kind changes inside a run the
// run is split: 0x21F4, 0x21F5 and 0x21F6 to 0x21FF are three rows because the middle one is
// UNICODE_POWER_OP. find_range reads only the two bounds, so this type and CodePointRange can
// share it.
struct OperatorRange {
  // Both bounds belong to the range, so a single character has them equal, and {0x219A, 0x219E}
  // covers five code points.
  char32_t first;
  char32_t last;
  TokenKind kind;
};

// The single-character Unicode operators (594 code points) with their
// precedence classes, in code-point order so that they can be searched.
using enum TokenKind;
// Rows must stay ascending and must not overlap, since a row out of place can make the search miss
// characters that are listed. The first row also fixes the 0xA6 cutoff in unicode_operator_class;
// a row for a lower code point would need that cutoff lowered too.
constexpr OperatorRange OPERATOR_TABLE[] = {
    {0x00A6, 0x00A6, UNICODE_PLUS_OP},
    {0x00AC, 0x00AC, UNICODE_RADICAL},
    {0x00B1, 0x00B1, UNICODE_PLUS_OP},
    {0x00D7, 0x00D7, UNICODE_TIMES_OP},
    {0x00F7, 0x00F7, UNICODE_TIMES_OP},
    {0x2026, 0x2026, UNICODE_COLON_OP},
    {0x205D, 0x205D, UNICODE_COLON_OP},
    {0x214B, 0x214B, UNICODE_TIMES_OP},
    {0x2190, 0x2190, UNICODE_OP},
    {0x2191, 0x2191, UNICODE_POWER_OP},
    {0x2192, 0x2192, UNICODE_OP},
    {0x2193, 0x2193, UNICODE_POWER_OP},
    {0x2194, 0x2194, UNICODE_OP},
    {0x219A, 0x219E, UNICODE_OP},
    {0x21A0, 0x21A0, UNICODE_OP},
    {0x21A2, 0x21A4, UNICODE_OP},
    {0x21A6, 0x21A6, UNICODE_OP},
    {0x21A9, 0x21AC, UNICODE_OP},
    {0x21AE, 0x21AE, UNICODE_OP},
    {0x21B6, 0x21B7, UNICODE_OP},
    {0x21BA, 0x21BD, UNICODE_OP},
    {0x21C0, 0x21C1, UNICODE_OP},
    {0x21C4, 0x21C4, UNICODE_OP},
    {0x21C6, 0x21C7, UNICODE_OP},
    {0x21C9, 0x21C9, UNICODE_OP},
    {0x21CB, 0x21D0, UNICODE_OP},
    {0x21D2, 0x21D2, UNICODE_OP},
    {0x21D4, 0x21D4, UNICODE_OP},
    {0x21DA, 0x21DD, UNICODE_OP},
    {0x21E0, 0x21E0, UNICODE_OP},
    {0x21E2, 0x21E2, UNICODE_OP},
    {0x21F4, 0x21F4, UNICODE_OP},
    {0x21F5, 0x21F5, UNICODE_POWER_OP},
    {0x21F6, 0x21FF, UNICODE_OP},
    {0x2208, 0x220D, UNICODE_COMPARISON_OP},
    {0x2213, 0x2214, UNICODE_PLUS_OP},
    {0x2217, 0x2219, UNICODE_TIMES_OP},
    {0x221A, 0x221C, UNICODE_RADICAL},
    {0x221D, 0x221D, UNICODE_COMPARISON_OP},
    {0x2224, 0x2224, UNICODE_TIMES_OP},
    {0x2225, 0x2226, UNICODE_COMPARISON_OP},
    {0x2227, 0x2227, UNICODE_TIMES_OP},
    {0x2228, 0x2228, UNICODE_PLUS_OP},
    {0x2229, 0x2229, UNICODE_TIMES_OP},
    {0x222A, 0x222A, UNICODE_PLUS_OP},
    {0x2237, 0x2237, UNICODE_COMPARISON_OP},
    {0x2238, 0x2238, UNICODE_PLUS_OP},
    {0x223A, 0x223B, UNICODE_COMPARISON_OP},
    {0x223D, 0x223E, UNICODE_COMPARISON_OP},
    {0x2240, 0x2240, UNICODE_TIMES_OP},
    {0x2241, 0x224E, UNICODE_COMPARISON_OP},
    {0x224F, 0x224F, UNICODE_PLUS_OP},
    {0x2250, 0x2253, UNICODE_COMPARISON_OP},
    {0x2254, 0x2255, UNICODE_ASSIGN_OP},
    {0x2256, 0x228B, UNICODE_COMPARISON_OP},
    {0x228D, 0x228D, UNICODE_TIMES_OP},
    {0x228E, 0x228E, UNICODE_PLUS_OP},
    {0x228F, 0x2292, UNICODE_COMPARISON_OP},
    {0x2293, 0x2293, UNICODE_TIMES_OP},
    {0x2294, 0x2296, UNICODE_PLUS_OP},
    {0x2297, 0x229B, UNICODE_TIMES_OP},
    {0x229C, 0x229C, UNICODE_COMPARISON_OP},
    {0x229E, 0x229F, UNICODE_PLUS_OP},
    {0x22A0, 0x22A1, UNICODE_TIMES_OP},
    {0x22A2, 0x22A3, UNICODE_COMPARISON_OP},
    {0x22A9, 0x22A9, UNICODE_COMPARISON_OP},
    {0x22AC, 0x22AC, UNICODE_COMPARISON_OP},
    {0x22AE, 0x22AE, UNICODE_COMPARISON_OP},
    {0x22B0, 0x22B7, UNICODE_COMPARISON_OP},
    {0x22BB, 0x22BB, UNICODE_PLUS_OP},
    {0x22BC, 0x22BC, UNICODE_TIMES_OP},
    {0x22BD, 0x22BD, UNICODE_PLUS_OP},
    {0x22C4, 0x22C7, UNICODE_TIMES_OP},
    {0x22C9, 0x22CC, UNICODE_TIMES_OP},
    {0x22CD, 0x22CD, UNICODE_COMPARISON_OP},
    {0x22CE, 0x22CE, UNICODE_PLUS_OP},
    {0x22CF, 0x22CF, UNICODE_TIMES_OP},
    {0x22D0, 0x22D1, UNICODE_COMPARISON_OP},
    {0x22D2, 0x22D2, UNICODE_TIMES_OP},
    {0x22D3, 0x22D3, UNICODE_PLUS_OP},
    {0x22D5, 0x22ED, UNICODE_COMPARISON_OP},
    {0x22EE, 0x22F1, UNICODE_COLON_OP},
    {0x22F2, 0x22FF, UNICODE_COMPARISON_OP},
    {0x233F, 0x233F, UNICODE_TIMES_OP},
    {0x25B7, 0x25B7, UNICODE_TIMES_OP},
    {0x27C2, 0x27C2, UNICODE_COMPARISON_OP},
    {0x27C7, 0x27C7, UNICODE_PLUS_OP},
    {0x27C8, 0x27C9, UNICODE_COMPARISON_OP},
    {0x27D1, 0x27D1, UNICODE_TIMES_OP},
    {0x27D2, 0x27D2, UNICODE_COMPARISON_OP},
    {0x27D5, 0x27D7, UNICODE_TIMES_OP},
    {0x27F0, 0x27F1, UNICODE_POWER_OP},
    {0x27F5, 0x27F7, UNICODE_OP},
    {0x27F9, 0x27FF, UNICODE_OP},
    {0x2900, 0x2907, UNICODE_OP},
    {0x2908, 0x290B, UNICODE_POWER_OP},
    {0x290C, 0x2911, UNICODE_OP},
    {0x2912, 0x2913, UNICODE_POWER_OP},
    {0x2914, 0x2918, UNICODE_OP},
    {0x291D, 0x2920, UNICODE_OP},
    {0x2944, 0x2948, UNICODE_OP},
    {0x2949, 0x2949, UNICODE_POWER_OP},
    {0x294A, 0x294B, UNICODE_OP},
    {0x294C, 0x294D, UNICODE_POWER_OP},
    {0x294E, 0x294E, UNICODE_OP},
    {0x294F, 0x294F, UNICODE_POWER_OP},
    {0x2950, 0x2950, UNICODE_OP},
    {0x2951, 0x2951, UNICODE_POWER_OP},
    {0x2952, 0x2953, UNICODE_OP},
    {0x2954, 0x2955, UNICODE_POWER_OP},
    {0x2956, 0x2957, UNICODE_OP},
    {0x2958, 0x2959, UNICODE_POWER_OP},
    {0x295A, 0x295B, UNICODE_OP},
    {0x295C, 0x295D, UNICODE_POWER_OP},
    {0x295E, 0x295F, UNICODE_OP},
    {0x2960, 0x2961, UNICODE_POWER_OP},
    {0x2962, 0x2962, UNICODE_OP},
    {0x2963, 0x2963, UNICODE_POWER_OP},
    {0x2964, 0x2964, UNICODE_OP},
    {0x2965, 0x2965, UNICODE_POWER_OP},
    {0x2966, 0x296D, UNICODE_OP},
    {0x296E, 0x296F, UNICODE_POWER_OP},
    {0x2970, 0x2970, UNICODE_OP},
    {0x2977, 0x2977, UNICODE_OP},
    {0x297A, 0x297A, UNICODE_OP},
    {0x29B7, 0x29B7, UNICODE_COMPARISON_OP},
    {0x29B8, 0x29B8, UNICODE_TIMES_OP},
    {0x29BC, 0x29BC, UNICODE_TIMES_OP},
    {0x29BE, 0x29BF, UNICODE_TIMES_OP},
    {0x29C0, 0x29C1, UNICODE_COMPARISON_OP},
    {0x29E1, 0x29E1, UNICODE_COMPARISON_OP},
    {0x29E3, 0x29E5, UNICODE_COMPARISON_OP},
    {0x29F4, 0x29F4, UNICODE_OP},
    {0x29F6, 0x29F7, UNICODE_TIMES_OP},
    {0x29FA, 0x29FB, UNICODE_PLUS_OP},
    {0x2A07, 0x2A07, UNICODE_TIMES_OP},
    {0x2A08, 0x2A08, UNICODE_PLUS_OP},
    {0x2A1D, 0x2A1D, UNICODE_TIMES_OP},
    {0x2A1F, 0x2A1F, UNICODE_TIMES_OP},
    {0x2A22, 0x2A2E, UNICODE_PLUS_OP},
    {0x2A30, 0x2A38, UNICODE_TIMES_OP},
    {0x2A39, 0x2A3A, UNICODE_PLUS_OP},
    {0x2A3B, 0x2A3D, UNICODE_TIMES_OP},
    {0x2A40, 0x2A40, UNICODE_TIMES_OP},
    {0x2A41, 0x2A42, UNICODE_PLUS_OP},
    {0x2A43, 0x2A44, UNICODE_TIMES_OP},
    {0x2A45, 0x2A45, UNICODE_PLUS_OP},
    {0x2A4A, 0x2A4A, UNICODE_PLUS_OP},
    {0x2A4B, 0x2A4B, UNICODE_TIMES_OP},
    {0x2A4C, 0x2A4C, UNICODE_PLUS_OP},
    {0x2A4D, 0x2A4E, UNICODE_TIMES_OP},
    {0x2A4F, 0x2A50, UNICODE_PLUS_OP},
    {0x2A51, 0x2A51, UNICODE_TIMES_OP},
    {0x2A52, 0x2A52, UNICODE_PLUS_OP},
    {0x2A53, 0x2A53, UNICODE_TIMES_OP},
    {0x2A54, 0x2A54, UNICODE_PLUS_OP},
    {0x2A55, 0x2A55, UNICODE_TIMES_OP},
    {0x2A56, 0x2A57, UNICODE_PLUS_OP},
    {0x2A58, 0x2A58, UNICODE_TIMES_OP},
    {0x2A5A, 0x2A5A, UNICODE_TIMES_OP},
    {0x2A5B, 0x2A5B, UNICODE_PLUS_OP},
    {0x2A5C, 0x2A5C, UNICODE_TIMES_OP},
    {0x2A5D, 0x2A5D, UNICODE_PLUS_OP},
    {0x2A5E, 0x2A60, UNICODE_TIMES_OP},
    {0x2A61, 0x2A63, UNICODE_PLUS_OP},
    {0x2A66, 0x2A67, UNICODE_COMPARISON_OP},
    {0x2A6A, 0x2A73, UNICODE_COMPARISON_OP},
    {0x2A74, 0x2A74, UNICODE_ASSIGN_OP},
    {0x2A75, 0x2AD9, UNICODE_COMPARISON_OP},
    {0x2ADB, 0x2ADB, UNICODE_TIMES_OP},
    {0x2AEA, 0x2AEB, UNICODE_COMPARISON_OP},
    {0x2AF7, 0x2AFA, UNICODE_COMPARISON_OP},
    {0x2B30, 0x2B44, UNICODE_OP},
    {0x2B47, 0x2B4C, UNICODE_OP},
    {0xFFE9, 0xFFE9, UNICODE_OP},
    {0xFFEA, 0xFFEA, UNICODE_POWER_OP},
    {0xFFEB, 0xFFEB, UNICODE_OP},
    {0xFFEC, 0xFFEC, UNICODE_POWER_OP},
    {0x1F8B2, 0x1F8B2, UNICODE_OP},
};

// The operator-suffix characters (117 code points).
constexpr CodePointRange OPERATOR_SUFFIXES[] = {
    {0x00B2, 0x00B3}, {0x00B9, 0x00B9}, {0x02B0, 0x02B0}, {0x02B2, 0x02B3}, {0x02B7, 0x02B8}, {0x02E1, 0x02E3},
    {0x1D2C, 0x1D2C}, {0x1D2E, 0x1D2E}, {0x1D30, 0x1D31}, {0x1D33, 0x1D3A}, {0x1D3C, 0x1D3C}, {0x1D3E, 0x1D43},
    {0x1D47, 0x1D49}, {0x1D4D, 0x1D4D}, {0x1D4F, 0x1D50}, {0x1D52, 0x1D52}, {0x1D56, 0x1D58}, {0x1D5B, 0x1D5B},
    {0x1D5D, 0x1D6A}, {0x1D9C, 0x1D9C}, {0x1DA0, 0x1DA0}, {0x1DA5, 0x1DA6}, {0x1DAB, 0x1DAB}, {0x1DB0, 0x1DB0},
    {0x1DB8, 0x1DB8}, {0x1DBB, 0x1DBB}, {0x1DBF, 0x1DBF}, {0x2032, 0x2037}, {0x2057, 0x2057}, {0x2070, 0x2071},
    {0x2074, 0x208E}, {0x2090, 0x2093}, {0x2095, 0x209C}, {0x2C7C, 0x2C7D}, {0xA71B, 0xA71D},
};

// The range holding `c`, if any: ranges are sorted and disjoint, so the first
// range whose end is not below `c` is the only candidate.
template <typename Range>
const Range* find_range(std::span<const Range> ranges, char32_t c) {
  // The comparison looks at the end of each range only, which is enough because the ends ascend
  // with the ranges. For 0x21A5 in the operator table it passes {0x21A2, 0x21A4} and stops at
  // {0x21A6, 0x21A6}.
  auto it = std::lower_bound(ranges.begin(), ranges.end(), c,
                             [](const Range& range, char32_t value) { return range.last < value; });
  // The end test has to come first, as a value above the last range leaves no element to read. The
  // start test then rejects values in a gap: 0x21A6 is above 0x21A5, so that lookup gives null.
  // The pointer refers to the table and not to the span, so it stays valid after a temporary span
  // is gone.
  return it != ranges.end() && it->first <= c ? &*it : nullptr;
}

}  // namespace

namespace unicode_detail {

// The excluded character is the last row of OPERATOR_TABLE, so the test must run before the range
// search and the two places have to agree.
bool is_identifier_start_non_ascii(char32_t c) {
  // An arrow-class operator, although its category (So) would make it a name.
  if (c == U'\U0001F8B2') return false;
  // The table is passed as it is because it already has the span type; template deduction would
  // not convert a plain array, which is why the tables of this file are wrapped at their calls.
  return find_range(unicode_tables::IDENTIFIER_START_RANGES, c) != nullptr;
}

bool is_identifier_char_non_ascii(char32_t c) {
  return find_range(unicode_tables::IDENTIFIER_CHAR_RANGES, c) != nullptr;
}

}  // namespace unicode_detail

std::optional<TokenKind> unicode_operator_class(char32_t c) {
  // The table starts at 0xA6, so ASCII and everything else below that is answered without a
  // search.
  if (c < 0xA6) return std::nullopt;
  const OperatorRange* range = find_range(std::span<const OperatorRange>(OPERATOR_TABLE), c);
  // Null covers gaps as well as values past the last row: 0x2195 lies between the rows for 0x2194
  // and 0x219A and has no class.
  if (range == nullptr) return std::nullopt;
  return range->kind;
}

bool is_operator_suffix(char32_t c) {
  // 0xB2 is the first suffix in the table, so the cheap comparison spares lower values the search.
  // 0x2081 is found in {0x2074, 0x208E}, while 0x208F falls in the gap after it.
  return c >= 0xB2 && find_range(std::span<const CodePointRange>(OPERATOR_SUFFIXES), c) != nullptr;
}

// Stops at the first suffix character. For "+₁", bytes 2B E2 82 81, the plus sign is skipped, then
// U+2081 is decoded at index 1 and gives true. Empty text gives false.
bool has_operator_suffix(std::string_view text) {
  // The loop header has no increment because each path below advances by a different number of
  // bytes.
  for (size_t i = 0; i < text.size();) {
    // Where plain char is signed, a lead byte such as 0xE2 would be negative and pass the ASCII
    // test below; the cast prevents that.
    auto byte = static_cast<unsigned char>(text[i]);
    if (byte < 0x80) {
      ++i;
      continue;
    }
    utf8::Decoded decoded = utf8::decode(text, i);
    // A length of zero marks bytes that do not decode. Stepping over one byte keeps the loop
    // moving and lets it pick up a valid character that follows.
    if (decoded.length == 0) {
      ++i;
      continue;
    }
    if (is_operator_suffix(decoded.code_point)) return true;
    // Moves past the whole character, so the next round does not start on one of its continuation
    // bytes.
    i += decoded.length;
  }
  return false;
}

}  // namespace quelm::syntax
