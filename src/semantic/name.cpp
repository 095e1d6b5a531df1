#include "semantic/name.hpp"

#include <new>

namespace quelm::semantic {

Name::Name(std::string_view text) {
  if (text.size() <= INLINE_CAPACITY) {
    word_ = Word(uint64_t(text.size()) << 1 | 1);
    if (!text.empty()) std::memcpy(word_.bytes + 1, text.data(), text.size());
    return;
  }
  static_assert(alignof(Buffer) > 1);
  void* memory = ::operator new(sizeof(Buffer) + text.size());
  auto* buffer = new (memory) Buffer{{1}, static_cast<uint32_t>(text.size())};
  std::memcpy(const_cast<char*>(buffer->bytes()), text.data(), text.size());
  word_ = Word(reinterpret_cast<uintptr_t>(buffer));
}

void Name::release_shared() {
  Buffer* shared = buffer();
  if (shared->references.fetch_sub(1, std::memory_order_acq_rel) == 1) {
    shared->~Buffer();
    ::operator delete(shared);
  }
}

}  // namespace quelm::semantic
