/*
 * Names an install folder by running the reversed identifier and the tree hash through one
 * checksum.
 */
#include "env/package_slug.hpp"

#include <algorithm>

#include "common/crc32c.hpp"

namespace quelm::env {

std::string package_slug(const Uuid& uuid, const TreeHash& tree_hash) {
  constexpr std::string_view ALPHABET = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  Uuid reversed = uuid;
  std::ranges::reverse(reversed);
  Crc32c crc;
  crc.update(reversed);
  crc.update(tree_hash);
  uint32_t value = crc.value();
  std::string slug;
  // Five digits cover 62^5 = 916132832 values, fewer than 32 bits hold, so the final quotient is
  // dropped.
  for (int i = 0; i < 5; ++i) {
    slug += ALPHABET[value % ALPHABET.size()];
    value /= ALPHABET.size();
  }
  return slug;
}

}  // namespace quelm::env
