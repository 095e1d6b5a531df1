/*
 * Checks the 1-3 SipHash in three forms against fixed digests: the one-call function, the
 * incremental hasher and the length-prefixed hex id. The table's digest for 63 bytes and the empty
 * list's id each serve two tests, so the forms are held to one another as well.
 */
#include "common/siphash.hpp"

#include <cstdint>
#include <vector>

#include <gtest/gtest.h>

namespace quelm {
namespace {

std::vector<uint8_t> counting_bytes(size_t length) {
  std::vector<uint8_t> bytes(length);
  for (size_t i = 0; i < length; ++i) bytes[i] = static_cast<uint8_t>(i);
  return bytes;
}

struct SipVector {
  size_t length;
  uint64_t keyed;   // key 00 01 .. 0f
  uint64_t zeroed;  // both keys zero
};

// Messages 00 01 02 ... of each length; lengths around the 8-byte words.
constexpr SipVector SIP_VECTORS[] = {
    {0, 0xabac0158050fc4dcULL, 0},  {1, 0xc9f49bf37d57ca93ULL, 0x68a914128e01e473ULL},
    {7, 0xd3927d989bb11140ULL, 0},  {8, 0x369095118d299a8eULL, 0xead411e67ebe2eeaULL},
    {9, 0x25a48eb36c063de4ULL, 0},  {15, 0xd320d86d2a519956ULL, 0xf30eb725bb91c9eaULL},
    {16, 0xcc4fdd1a7d908b66ULL, 0}, {63, 0x9d199062b7bbb3a8ULL, 0x385d3e39e5f37359ULL},
};

TEST(SipHash13, ReferenceVectors) {
  constexpr SipKey KEY{0x0706050403020100ULL, 0x0f0e0d0c0b0a0908ULL};
  for (const SipVector& vector : SIP_VECTORS) {
    std::vector<uint8_t> message = counting_bytes(vector.length);
    EXPECT_EQ(siphash13(message, KEY), vector.keyed) << vector.length;
    // Zero marks a length with no second digest listed: 7 is checked with KEY alone, 8 with both
    // keys.
    if (vector.zeroed != 0) {
      EXPECT_EQ(siphash13(message), vector.zeroed) << vector.length;
    }
  }
}

// The id of an empty diagnostics list: the text's length as 8 bytes, then "[]".
TEST(SipHash13, EmptyListId) {
  SipHash13 hasher;
  // The length goes in least significant byte first, so 2 is the first byte; LengthPrefixedHex
  // expects the same digest as text.
  const uint8_t length[8] = {2, 0, 0, 0, 0, 0, 0, 0};
  hasher.update(length);
  hasher.update("[]");
  EXPECT_EQ(hasher.finish(), 0x68905a04a683c9ecULL);
}

TEST(SipHash13, PiecesGiveTheDigestOfTheWhole) {
  std::vector<uint8_t> message = counting_bytes(63);
  // 0 and 63 leave one piece empty, 8 cuts at a word's end, 3 and 13 inside a word.
  for (size_t cut : {0, 3, 8, 13, 63}) {
    SipHash13 hasher;
    hasher.update(std::span(message).first(cut));
    hasher.update(std::span(message).subspan(cut));
    EXPECT_EQ(hasher.finish(), 0x385d3e39e5f37359ULL) << cut;
  }
}

// Leading zeros are kept: the id is always 16 digits.
TEST(SipHash13, LengthPrefixedHex) {
  EXPECT_EQ(length_prefixed_siphash_hex("[]"), "68905a04a683c9ec");
  for (std::string_view text : {"", "a", "[[0,0,8,0,0]]"}) {
    std::string hex = length_prefixed_siphash_hex(text);
    EXPECT_EQ(hex.size(), 16u) << text;
    EXPECT_EQ(hex.find_first_not_of("0123456789abcdef"), std::string::npos) << text;
  }
}

}  // namespace
}  // namespace quelm
