#include "semantic/name.hpp"

#include <new>

namespace quelm::semantic {

Name::Name(std::string_view text) {
  if (text.size() <= INLINE_CAPACITY) {
    std::memcpy(inline_.bytes, text.data(), text.size());
    inline_.size = static_cast<uint8_t>(text.size());
    return;
  }
  void* memory = ::operator new(sizeof(Buffer) + text.size());
  auto* buffer = new (memory) Buffer{{1}, static_cast<uint32_t>(text.size())};
  std::memcpy(const_cast<char*>(buffer->bytes()), text.data(), text.size());
  shared_.buffer = buffer;
  shared_.tag = SHARED;
}

void Name::release() {
  if (!is_shared()) return;
  if (shared_.buffer->references.fetch_sub(1, std::memory_order_acq_rel) == 1) {
    shared_.buffer->~Buffer();
    ::operator delete(shared_.buffer);
  }
  inline_.size = 0;
}

}  // namespace quelm::semantic
