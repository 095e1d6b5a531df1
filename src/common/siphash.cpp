/*
 * Computes a keyed 64-bit digest of a byte stream that may arrive in pieces. The constructor XORs
 * the key into four state words, `update` gathers bytes and absorbs each whole 8-byte word, and
 * `finish` works on a copy of the state, so more input can follow a digest. The free functions run
 * these steps over one input.
 */
#include "common/siphash.hpp"

#include <bit>

namespace quelm {
namespace {

struct SipState {
  uint64_t v0, v1, v2, v3;

  void round() {
    v0 += v1;
    v1 = std::rotl(v1, 13) ^ v0;
    v0 = std::rotl(v0, 32);
    v2 += v3;
    v3 = std::rotl(v3, 16) ^ v2;
    v0 += v3;
    v3 = std::rotl(v3, 21) ^ v0;
    v2 += v1;
    v1 = std::rotl(v1, 17) ^ v2;
    v2 = std::rotl(v2, 32);
  }
};

}  // namespace

SipHash13::SipHash13(SipKey key)
    : v_{key.k0 ^ 0x736f6d6570736575ULL, key.k1 ^ 0x646f72616e646f6dULL, key.k0 ^ 0x6c7967656e657261ULL,
         key.k1 ^ 0x7465646279746573ULL} {}

void SipHash13::absorb(uint64_t word) {
  SipState state{v_[0], v_[1], v_[2], v_[3] ^ word};
  state.round();
  v_[0] = state.v0 ^ word;
  v_[1] = state.v1;
  v_[2] = state.v2;
  v_[3] = state.v3;
}

// Bytes gather little-endian in `tail_` until a word is whole.
void SipHash13::update(std::span<const uint8_t> bytes) {
  for (uint8_t byte : bytes) {
    uint32_t filled = length_ % 8;
    tail_ |= uint64_t{byte} << (8 * filled);
    ++length_;
    if (filled == 7) {
      absorb(tail_);
      tail_ = 0;
    }
  }
}

uint64_t SipHash13::finish() const {
  // At most seven bytes wait in `tail_`, so its top byte is free for the low byte of the length.
  // After 11 bytes, three sit in the tail and 11 on top; after 256 bytes the shift leaves 0.
  uint64_t last = (length_ << 56) | tail_;
  SipState state{v_[0], v_[1], v_[2], v_[3] ^ last};
  state.round();
  state.v0 ^= last;
  state.v2 ^= 0xff;
  for (int i = 0; i < 3; ++i) state.round();
  return state.v0 ^ state.v1 ^ state.v2 ^ state.v3;
}

uint64_t siphash13(std::span<const uint8_t> bytes, SipKey key) {
  SipHash13 hasher(key);
  hasher.update(bytes);
  return hasher.finish();
}

std::string length_prefixed_siphash_hex(std::string_view text) {
  uint8_t length[8];
  for (int i = 0; i < 8; ++i) length[i] = static_cast<uint8_t>(uint64_t{text.size()} >> (8 * i));
  SipHash13 hasher;
  hasher.update(length);
  hasher.update(text);
  uint64_t digest = hasher.finish();
  std::string hex(16, '0');
  constexpr char DIGITS[] = "0123456789abcdef";
  // Filled from the right, lowest nibble last, so a small digest keeps its leading zeros.
  for (int i = 15; i >= 0; --i, digest >>= 4) hex[i] = DIGITS[digest & 0xf];
  return hex;
}

}  // namespace quelm
