/*
 * Keeps a contiguous array that starts in the object's own storage and moves to a heap block once
 * it needs more room. Access goes through `data_`, so reading code need not know which of the two
 * is in use. Clearing or erasing keeps the capacity for reuse. A move takes over a heap block but
 * copies inline items. Growth replaces the array, so pointers and references into the list do not
 * outlive it.
 */
#pragma once
// The list of documents a rule gathers before it concatenates them.
//
// Nearly every rule call builds one or two such lists, and nearly all of
// them are short (`f(a, b)` gathers six parts), so the first few documents
// live in the list itself and only longer lists go to the heap.

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <iterator>
#include <type_traits>
#include <utility>

namespace quelm::format {

template <class T, uint32_t INLINE>
class InlineList {
  // Items are relocated with `memcpy` and `memmove`, without running constructors or destructors.
  static_assert(std::is_trivially_copyable_v<T>);

 public:
  using value_type = T;
  using size_type = size_t;
  using iterator = T*;
  using const_iterator = const T*;

  InlineList() = default;
  InlineList(std::initializer_list<T> items) { append(items.begin(), items.size()); }
  template <class Iterator>
  InlineList(Iterator first, Iterator last) {
    for (; first != last; ++first) push_back(*first);
  }
  InlineList(const InlineList& other) { append(other.data_, other.size_); }
  InlineList(InlineList&& other) noexcept { take(other); }
  InlineList& operator=(const InlineList& other) {
    if (this != &other) {
      // Existing capacity is reused. Without the self check, this line would drop the items before
      // they are copied.
      size_ = 0;
      append(other.data_, other.size_);
    }
    return *this;
  }
  InlineList& operator=(InlineList&& other) noexcept {
    if (this != &other) {
      // `take` expects an empty list on its inline storage, and this list's own heap block has to
      // be freed before its pointer is overwritten.
      release();
      take(other);
    }
    return *this;
  }
  ~InlineList() { release(); }

  T* data() { return data_; }
  const T* data() const { return data_; }
  size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }
  T* begin() { return data_; }
  T* end() { return data_ + size_; }
  const T* begin() const { return data_; }
  const T* end() const { return data_ + size_; }
  T& operator[](size_t i) { return data_[i]; }
  const T& operator[](size_t i) const { return data_[i]; }
  T& front() { return data_[0]; }
  const T& front() const { return data_[0]; }
  T& back() { return data_[size_ - 1]; }
  const T& back() const { return data_[size_ - 1]; }

  void reserve(size_t count) {
    if (count > capacity_) grow_to(count);
  }
  void clear() { size_ = 0; }
  void pop_back() { --size_; }
  // Taken by value, so that pushing an item of this same list survives the reallocation.
  void push_back(T item) {
    if (size_ == capacity_) grow_to(size_ + 1);
    data_[size_++] = item;
  }
  template <class... Args>
  T& emplace_back(Args&&... args) {
    push_back(T{std::forward<Args>(args)...});
    return back();
  }

  T* insert(const T* position, T item) { return insert(position, &item, &item + 1); }
  T* insert(const T* position, std::initializer_list<T> items) { return insert(position, items.begin(), items.end()); }
  template <class Iterator>
  T* insert(const T* position, Iterator first, Iterator last) {
    // Kept as an index because `reserve` may move the array and leave `position` dangling. The
    // inserted range must not lie in this list, as growth or the shift would change it before the
    // copy.
    size_t at = static_cast<size_t>(position - data_);
    size_t count = static_cast<size_t>(std::distance(first, last));
    reserve(size_ + count);
    std::memmove(data_ + at + count, data_ + at, (size_ - at) * sizeof(T));
    std::copy(first, last, data_ + at);
    size_ += static_cast<uint32_t>(count);
    return data_ + at;
  }
  T* erase(const T* first, const T* last) {
    // Erasing positions 1 and 2 of four items gives `at` 1 and `count` 2, and moves one item down.
    size_t at = static_cast<size_t>(first - data_);
    size_t count = static_cast<size_t>(last - first);
    std::memmove(data_ + at, data_ + at + count, (size_ - at - count) * sizeof(T));
    size_ -= static_cast<uint32_t>(count);
    return data_ + at;
  }
  T* erase(const T* position) { return erase(position, position + 1); }

  friend bool operator==(const InlineList& a, const InlineList& b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end());
  }

 private:
  bool on_heap() const { return data_ != storage_.items; }
  void release() {
    if (on_heap()) delete[] data_;
    data_ = storage_.items;
    size_ = 0;
    capacity_ = INLINE;
  }
  // Moves `other`'s items here; `this` holds nothing.
  void take(InlineList& other) {
    if (other.on_heap()) {
      data_ = other.data_;
      capacity_ = other.capacity_;
      // Pointing `other` back at its own storage keeps its destructor from freeing the block taken
      // over here.
      other.data_ = other.storage_.items;
      other.capacity_ = INLINE;
    } else {
      std::memcpy(data_, other.data_, other.size_ * sizeof(T));
    }
    size_ = other.size_;
    other.size_ = 0;
  }
  void append(const T* items, size_t count) {
    reserve(size_ + count);
    std::memcpy(data_ + size_, items, count * sizeof(T));
    size_ += static_cast<uint32_t>(count);
  }
  void grow_to(size_t count) {
    // Doubling keeps repeated pushes cheap: the 17th item of a `DocList` makes room for 32, while
    // `reserve(100)` on a fresh one makes room for exactly 100.
    size_t capacity = std::max<size_t>(count, size_t{capacity_} * 2);
    T* bigger = new T[capacity];
    std::memcpy(bigger, data_, size_ * sizeof(T));
    if (on_heap()) delete[] data_;
    data_ = bigger;
    capacity_ = static_cast<uint32_t>(capacity);
  }

  // Left uninitialised: only the first `size_` items are ever read.
  union Storage {
    // A `T` with default member values, such as `Doc`, would leave the union without a usable
    // default constructor, hence this empty one.
    Storage() {}
    T items[INLINE];
  };
  Storage storage_;
  T* data_ = storage_.items;
  uint32_t size_ = 0;
  uint32_t capacity_ = INLINE;
};

}  // namespace quelm::format
