#pragma once
// CRC-32C (Castagnoli): reflected polynomial 0x82F63B78, initial value and
// final XOR 0xFFFFFFFF. The bytes "123456789" give 0xE3069283.

#include <cstdint>
#include <span>

namespace quelm {

class Crc32c {
 public:
  void update(std::span<const uint8_t> bytes);
  uint32_t value() const { return ~state_; }

 private:
  uint32_t state_ = 0xFFFFFFFF;
};

uint32_t crc32c(std::span<const uint8_t> bytes);

}  // namespace quelm
