#pragma once
// The names of the semantic model: immutable texts that keep up to 23 bytes
// inline and share longer ones through one reference-counted buffer, so that
// copying a name never copies a long text. Models are read from many threads,
// so the count is atomic. Names compare byte for byte.

#include <atomic>
#include <compare>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace quelm::semantic {

class Name {
 public:
  static constexpr size_t INLINE_CAPACITY = 23;

  Name() { inline_.size = 0; }
  explicit Name(std::string_view text);
  Name(const Name& other) { copy_from(other); }
  Name(Name&& other) noexcept {
    std::memcpy(static_cast<void*>(this), &other, sizeof(Name));
    other.inline_.size = 0;
  }
  Name& operator=(const Name& other) {
    if (this != &other) {
      release();
      copy_from(other);
    }
    return *this;
  }
  Name& operator=(Name&& other) noexcept {
    if (this != &other) {
      release();
      std::memcpy(static_cast<void*>(this), &other, sizeof(Name));
      other.inline_.size = 0;
    }
    return *this;
  }
  ~Name() { release(); }

  std::string_view view() const {
    if (is_shared()) return {shared_.buffer->bytes(), shared_.buffer->size};
    return {inline_.bytes, inline_.size};
  }
  operator std::string_view() const { return view(); }
  size_t size() const { return view().size(); }
  bool empty() const { return view().empty(); }

  friend bool operator==(const Name& a, const Name& b) { return a.view() == b.view(); }
  friend bool operator==(const Name& a, std::string_view b) { return a.view() == b; }
  friend std::strong_ordering operator<=>(const Name& a, const Name& b) { return a.view() <=> b.view(); }

 private:
  struct Buffer {
    std::atomic<uint32_t> references;
    uint32_t size;
    const char* bytes() const { return reinterpret_cast<const char*>(this + 1); }
  };
  // The last byte tells the two forms apart: an inline size (0-23) or SHARED.
  static constexpr uint8_t SHARED = 0xFF;
  struct Inline {
    char bytes[INLINE_CAPACITY];
    uint8_t size;
  };
  struct Shared {
    Buffer* buffer;
    char padding[INLINE_CAPACITY - sizeof(Buffer*)];
    uint8_t tag;
  };

  bool is_shared() const { return inline_.size == SHARED; }
  void copy_from(const Name& other) {
    std::memcpy(static_cast<void*>(this), &other, sizeof(Name));
    if (is_shared()) shared_.buffer->references.fetch_add(1, std::memory_order_relaxed);
  }
  void release();

  union {
    Inline inline_;
    Shared shared_;
  };
};

static_assert(sizeof(Name) == 24);

}  // namespace quelm::semantic
