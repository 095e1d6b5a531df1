#pragma once
// Whether a cursor offset touches a span: both ends count, so a cursor just
// after a name is on it, as editors place it.

#include <cstdint>

namespace quelm::ide {

inline bool span_holds_offset(uint32_t start, uint32_t end, uint32_t offset) {
  return start <= offset && offset <= end;
}

}  // namespace quelm::ide
