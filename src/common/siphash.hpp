#pragma once
// SipHash-1-3: one compression round per 8-byte word, three finalisation
// rounds, a 64-bit digest. Keys default to zero, which is what the
// server's result ids use: they only need to be stable across runs, not
// secret. Fed in pieces, the digest equals that of the joined bytes.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace quelm {

struct SipKey {
  uint64_t k0 = 0;
  uint64_t k1 = 0;
};

class SipHash13 {
 public:
  explicit SipHash13(SipKey key = {});

  void update(std::span<const uint8_t> bytes);
  void update(std::string_view text) { update(std::span(reinterpret_cast<const uint8_t*>(text.data()), text.size())); }
  // The digest of everything fed so far; the hasher is left as it was.
  uint64_t finish() const;

 private:
  void absorb(uint64_t word);

  uint64_t v_[4];
  uint64_t tail_ = 0;
  // Bytes fed in all; its low byte ends the last word.
  uint64_t length_ = 0;
};

uint64_t siphash13(std::span<const uint8_t> bytes, SipKey key = {});

// An id of a text that stays the same across runs and machines: SipHash-1-3
// under the zero key of the text's byte length (8 bytes, little-endian)
// followed by the text, as 16 lower-case hexadecimal digits.
std::string length_prefixed_siphash_hex(std::string_view text);

}  // namespace quelm
