/*
 * Computes the checksum a byte at a time from a table built at compile time; the state carries
 * over between updates, so input split across several calls gives the same value as one call.
 */
#include "common/crc32c.hpp"

#include <array>

namespace quelm {
namespace {

constexpr std::array<uint32_t, 256> make_table() {
  std::array<uint32_t, 256> table{};
  for (uint32_t i = 0; i < 256; ++i) {
    uint32_t word = i;
    for (int bit = 0; bit < 8; ++bit) word = (word & 1) ? (word >> 1) ^ 0x82F63B78 : word >> 1;
    table[i] = word;
  }
  return table;
}

constexpr std::array<uint32_t, 256> TABLE = make_table();

}  // namespace

void Crc32c::update(std::span<const uint8_t> bytes) {
  for (uint8_t byte : bytes) state_ = TABLE[(state_ ^ byte) & 0xFF] ^ (state_ >> 8);
}

uint32_t crc32c(std::span<const uint8_t> bytes) {
  Crc32c crc;
  crc.update(bytes);
  return crc.value();
}

}  // namespace quelm
