#pragma once
// The names of the semantic model: immutable texts in eight bytes. A
// text of up to 7 bytes is kept in the word itself; a longer one lives in a
// reference-counted buffer that every copy shares, so copying a name never
// copies a long text. A model build hands out one buffer per distinct long
// text, so a model holds each long name once. Models are read from many
// threads, so the count is atomic. Names compare byte for byte.

#include <atomic>
#include <bit>
#include <compare>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace quelm::semantic {

class Name {
 public:
  static constexpr size_t INLINE_CAPACITY = 7;

  Name() = default;
  // A short text is packed here, a byte at a time: names are made at
  // nearly every reference, and most are a few bytes long.
  explicit Name(std::string_view text) {
    if (text.size() > INLINE_CAPACITY) {
      word_ = Word(shared_word(text));
      return;
    }
    uint64_t word = uint64_t(text.size()) << 1 | 1;
    for (size_t i = 0; i < text.size(); ++i) word |= uint64_t(static_cast<uint8_t>(text[i])) << (8 * (i + 1));
    word_ = Word(word);
  }
  Name(const Name& other) : word_(other.word_) { retain(); }
  Name(Name&& other) noexcept : word_(other.word_) { other.word_ = Word(EMPTY); }
  Name& operator=(const Name& other) {
    if (this != &other) {
      other.retain();
      release();
      word_ = other.word_;
    }
    return *this;
  }
  Name& operator=(Name&& other) noexcept {
    if (this != &other) {
      release();
      word_ = other.word_;
      other.word_ = Word(EMPTY);
    }
    return *this;
  }
  ~Name() {
    if (is_shared()) release_shared();
  }

  std::string_view view() const {
    if (is_shared()) return {buffer()->bytes(), buffer()->size};
    return {word_.bytes + 1, static_cast<size_t>(static_cast<uint8_t>(word_.bytes[0]) >> 1)};
  }
  operator std::string_view() const { return view(); }
  size_t size() const { return view().size(); }
  bool empty() const { return view().empty(); }

  // Equal inline texts have equal words, and an inline text is never equal
  // to a shared one, which is longer: only two shared texts are compared.
  friend bool operator==(const Name& a, const Name& b) {
    if (a.word_.value() == b.word_.value()) return true;
    if (!a.is_shared() || !b.is_shared()) return false;
    return a.view() == b.view();
  }
  friend bool operator==(const Name& a, std::string_view b) { return a.view() == b; }
  friend std::strong_ordering operator<=>(const Name& a, const Name& b) { return a.view() <=> b.view(); }

 private:
  struct Buffer {
    std::atomic<uint32_t> references;
    uint32_t size;
    const char* bytes() const { return reinterpret_cast<const char*>(this + 1); }
  };
  // The word's lowest bit tells the two forms apart. Inline, the low byte is
  // the size shifted left past a set bit, the text follows it in memory (the
  // word is little-endian) and the bytes after the text are zero; shared,
  // the word is the buffer's address, which is aligned and so has that bit
  // clear.
  static_assert(std::endian::native == std::endian::little);
  static constexpr uint64_t EMPTY = 1;

  // The word is kept as bytes aligned to 4, so that a record holding a name
  // and 32-bit fields has no padding: a reference takes 28 bytes, not 32.
  struct Word {
    Word() = default;
    explicit Word(uint64_t value) { std::memcpy(bytes, &value, sizeof(value)); }
    uint64_t value() const {
      uint64_t value;
      std::memcpy(&value, bytes, sizeof(value));
      return value;
    }
    alignas(4) char bytes[8];
  };

  bool is_shared() const { return (word_.bytes[0] & 1) == 0; }
  Buffer* buffer() const { return reinterpret_cast<Buffer*>(static_cast<uintptr_t>(word_.value())); }
  void retain() const {
    if (is_shared()) buffer()->references.fetch_add(1, std::memory_order_relaxed);
  }
  void release() {
    if (is_shared()) release_shared();
    word_ = Word(EMPTY);
  }
  void release_shared();
  // A new buffer holding the text, as a word.
  static uint64_t shared_word(std::string_view text);

  Word word_{EMPTY};
};

static_assert(sizeof(Name) == 8 && alignof(Name) == 4);

}  // namespace quelm::semantic
