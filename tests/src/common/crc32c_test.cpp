/*
 * Compares crc32c with the standard check value for "123456789" and shows that feeding the same
 * bytes in two pieces gives the same result.
 */
#include "common/crc32c.hpp"

#include <string_view>

#include <gtest/gtest.h>

namespace quelm {
namespace {

std::span<const uint8_t> bytes_of(std::string_view text) {
  return {reinterpret_cast<const uint8_t*>(text.data()), text.size()};
}

TEST(Crc32c, CheckValueAndPieces) {
  EXPECT_EQ(crc32c(bytes_of("123456789")), 0xE3069283u);
  EXPECT_EQ(crc32c(bytes_of("")), 0u);
  Crc32c pieces;
  pieces.update(bytes_of("1234"));
  pieces.update(bytes_of("56789"));
  EXPECT_EQ(pieces.value(), 0xE3069283u);
}

}  // namespace
}  // namespace quelm
