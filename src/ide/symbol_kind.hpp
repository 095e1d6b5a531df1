#pragma once
// The protocol's symbol kinds that the outline and the workspace search use.

#include <cstdint>

namespace quelm::ide {

enum class SymbolKind : uint8_t {
  Module = 2,
  Field = 8,
  Interface = 11,
  Function = 12,
  Constant = 14,
  String = 15,
  Struct = 23,
};

}  // namespace quelm::ide
