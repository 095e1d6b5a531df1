#pragma once
// A half-open byte range of a TOML source text; texts are below 4 GiB.

#include <cstdint>

namespace quelm::toml {

struct Span {
  uint32_t start = 0;
  uint32_t end = 0;

  uint32_t length() const { return end - start; }
  friend bool operator==(Span, Span) = default;
};

}  // namespace quelm::toml
