/*
 * Allocates and frees the counted buffers behind long names, with header and text in one block.
 */
#include "semantic/name.hpp"

#include <new>

namespace quelm::semantic {

uint64_t Name::shared_word(std::string_view text) {
  static_assert(alignof(Buffer) > 1);
  void* memory = ::operator new(sizeof(Buffer) + text.size());
  auto* buffer = new (memory) Buffer{{1}, static_cast<uint32_t>(text.size())};
  std::memcpy(const_cast<char*>(buffer->bytes()), text.data(), text.size());
  return reinterpret_cast<uintptr_t>(buffer);
}

void Name::release_shared() {
  Buffer* shared = buffer();
  // The acq_rel order makes the other holders' accesses happen before the last one frees the
  // block.
  if (shared->references.fetch_sub(1, std::memory_order_acq_rel) == 1) {
    shared->~Buffer();
    ::operator delete(shared);
  }
}

}  // namespace quelm::semantic
