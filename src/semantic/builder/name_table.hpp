#pragma once
// The names a model build hands out. A long text is made into a name once
// per build and every record of it gets a copy of that name, so a file that
// reads `configuration` a thousand times keeps one buffer for it rather
// than a thousand.

#include <cstdint>
#include <string_view>
#include <vector>

#include "semantic/name.hpp"

namespace quelm::semantic {

// A hash of a name's text, fast for short texts; every index of the build
// uses it.
uint32_t hash_name(std::string_view text);

class NameTable {
 public:
  // The build's name of this text: a new inline name for a short text, else
  // a copy of the one name made of it.
  Name name(std::string_view text);

 private:
  // Open addressing with linear probing over the long names; an empty name
  // marks a free slot.
  struct Slot {
    Name name;
    uint32_t hash = 0;
  };
  void grow();

  std::vector<Slot> slots_;
  size_t used_ = 0;
};

}  // namespace quelm::semantic
