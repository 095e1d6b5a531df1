#include "julia_version/julia_version.hpp"

#include <array>
#include <limits>

#include "common/invariant.hpp"

namespace quelm::julia_version {

std::optional<JuliaVersion> bump_version(JuliaVersion version, uint32_t count) {
  require(count <= 3, "a version has three numbers");
  if (count == 0) return std::nullopt;
  std::array<uint32_t, 3> numbers = {version.major, version.minor, version.patch};
  for (uint32_t i = count; i < 3; ++i) numbers[i] = 0;
  // Add one to number `count`, carrying into the numbers before it.
  for (uint32_t i = count; i-- > 0;) {
    if (numbers[i] != std::numeric_limits<uint32_t>::max()) {
      ++numbers[i];
      return JuliaVersion{numbers[0], numbers[1], numbers[2]};
    }
    numbers[i] = 0;
  }
  return std::nullopt;
}

}  // namespace quelm::julia_version
