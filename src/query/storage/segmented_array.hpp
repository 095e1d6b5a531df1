#pragma once
// An array indexed by dense 32-bit ids that grows without moving its
// elements: segment s holds BASE << s elements, made on first use and
// published with one compare-and-swap, so readers on other threads take no
// lock and references stay valid for the array's life.

#include <array>
#include <atomic>
#include <bit>
#include <cstddef>
#include <cstdint>

namespace quelm::query::detail {

template <class T, uint32_t BASE_BITS = 4>
class SegmentedArray {
  static constexpr uint64_t BASE = uint64_t{1} << BASE_BITS;
  static constexpr size_t SEGMENTS = 33 - BASE_BITS;

 public:
  SegmentedArray() = default;
  SegmentedArray(const SegmentedArray&) = delete;
  SegmentedArray& operator=(const SegmentedArray&) = delete;
  ~SegmentedArray() {
    for (auto& segment : segments_) delete[] segment.load(std::memory_order_relaxed);
  }

  // The element at `index`, made (value-initialised) with its segment.
  T& at(uint32_t index) {
    auto [segment, offset] = locate(index);
    T* elements = segments_[segment].load(std::memory_order_acquire);
    if (elements == nullptr) [[unlikely]]
      elements = make_segment(segment);
    return elements[offset];
  }

  // The element at `index`, or none when its segment was never made.
  T* find(uint32_t index) const {
    auto [segment, offset] = locate(index);
    T* elements = segments_[segment].load(std::memory_order_acquire);
    return elements == nullptr ? nullptr : elements + offset;
  }

  // Every element of the segments made, in index order.
  template <class F>
  void for_each(F visit) {
    for (size_t segment = 0; segment < SEGMENTS; ++segment) {
      T* elements = segments_[segment].load(std::memory_order_acquire);
      if (elements == nullptr) continue;
      for (uint64_t offset = 0; offset < (BASE << segment); ++offset) visit(elements[offset]);
    }
  }

 private:
  struct Place {
    size_t segment;
    uint64_t offset;
  };
  static Place locate(uint32_t index) {
    uint64_t position = uint64_t{index} + BASE;
    size_t segment = static_cast<size_t>(std::bit_width(position)) - 1 - BASE_BITS;
    return {segment, position - (BASE << segment)};
  }

  T* make_segment(size_t segment) {
    T* made = new T[BASE << segment]();
    T* expected = nullptr;
    if (segments_[segment].compare_exchange_strong(expected, made, std::memory_order_acq_rel)) return made;
    delete[] made;
    return expected;
  }

  std::array<std::atomic<T*>, SEGMENTS> segments_{};
};

}  // namespace quelm::query::detail
