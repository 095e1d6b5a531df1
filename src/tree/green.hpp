#pragma once
// The green layer of the lossless syntax tree: immutable tokens (kind, text)
// and nodes (kind, text length, children with offsets relative to the node).
//
// Green elements know nothing of their position or parent, so identical ones
// are shared, within a tree through the node cache and across trees after an
// edit. They are atomically reference counted and may be read from any
// number of threads. Every element is one allocation; a node stores its
// children as an array of pointers, then an array of 32-bit offsets, then an
// array of 16-bit tags (the child's kind and whether it is a token), so that
// a walk decides where to go without loading the children it passes.
//
// Destruction is iterative: a tree of any depth is released without
// recursion.

#include <atomic>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <utility>

namespace quelm::tree {

using RawKind = uint16_t;

// Kinds are below this bound: the tag of a child keeps the token bit above.
inline constexpr RawKind RAW_KIND_LIMIT = 0x8000;

// A half-open byte range of a text; texts are below 4 GiB.
struct TextRange {
  uint32_t start = 0;
  uint32_t end = 0;

  uint32_t length() const { return end - start; }
  bool empty() const { return start == end; }
  bool contains(uint32_t offset) const { return start <= offset && offset < end; }
  bool contains_inclusive(uint32_t offset) const { return start <= offset && offset <= end; }
  bool contains_range(TextRange other) const { return start <= other.start && other.end <= end; }
  friend bool operator==(TextRange, TextRange) = default;
};

class GreenNode;
class GreenToken;

// The header shared by tokens and nodes; an element reference points at it.
struct GreenHeader {
  mutable std::atomic<uint32_t> refs;
  RawKind kind;
  bool is_token;
  // Made by a node cache, so an equal element of the same build may be this
  // one (see node_cache.hpp for when it is).
  mutable bool cached : 1;
  // Lives in a block of a GreenArena rather than in an allocation of its own.
  bool in_arena : 1;
  uint32_t text_len;

  const GreenNode* as_node() const { return is_token ? nullptr : reinterpret_cast<const GreenNode*>(this); }
  const GreenToken* as_token() const { return is_token ? reinterpret_cast<const GreenToken*>(this) : nullptr; }
};

using GreenElementRef = const GreenHeader*;

class GreenToken : public GreenHeader {
 public:
  std::string_view text() const { return {reinterpret_cast<const char*>(this) + sizeof(GreenToken), text_len}; }
};

class GreenNode : public GreenHeader {
 public:
  uint32_t child_count() const { return count_; }
  std::span<const GreenElementRef> children() const { return {child_array(), count_}; }
  GreenElementRef child(uint32_t index) const { return child_array()[index]; }
  // Offset of a child relative to the start of this node.
  uint32_t child_offset(uint32_t index) const { return offset_array()[index]; }
  std::span<const uint32_t> child_offsets() const { return {offset_array(), count_}; }
  // What child `index` is, read from this node alone.
  RawKind child_kind(uint32_t index) const { return tag_array()[index] & KIND_MASK; }
  bool child_is_token(uint32_t index) const { return tag_array()[index] & TOKEN_TAG; }
  // Child `index` when it is a node, null when it is a token.
  const GreenNode* child_node(uint32_t index) const {
    return child_is_token(index) ? nullptr : reinterpret_cast<const GreenNode*>(child_array()[index]);
  }
  // Child `index` when it is a token, null when it is a node.
  const GreenToken* child_token(uint32_t index) const {
    return child_is_token(index) ? static_cast<const GreenToken*>(child_array()[index]) : nullptr;
  }
  // The length of child `index`, from the offsets of this node alone.
  uint32_t child_len(uint32_t index) const {
    return (index + 1 < count_ ? offset_array()[index + 1] : text_len) - offset_array()[index];
  }

  // Index of the last child starting at or before `relative_offset`, skipping
  // back over empty children is left to the caller; count_ when there are no
  // children.
  uint32_t child_index_at(uint32_t relative_offset) const;
  // The child that holds the range [start, end] (offsets relative to this
  // node, both ends inclusive), the one step of a descent to the deepest
  // element holding it; count_ when no child holds it. An empty range at
  // the end of a child is that child's; a non-empty range is never an empty
  // child's.
  uint32_t covering_child(uint32_t start, uint32_t end) const;

  // The concatenated texts of all tokens below.
  std::string text() const;
  void append_text(std::string& out) const;

 private:
  friend struct GreenAccess;
  uint32_t count_;

  static constexpr size_t children_at() { return (sizeof(GreenHeader) + sizeof(uint32_t) + 7) & ~size_t{7}; }
  const GreenElementRef* child_array() const {
    return reinterpret_cast<const GreenElementRef*>(reinterpret_cast<const char*>(this) + children_at());
  }
  const uint32_t* offset_array() const { return reinterpret_cast<const uint32_t*>(child_array() + count_); }
  static constexpr uint16_t TOKEN_TAG = 0x8000;
  static constexpr uint16_t KIND_MASK = 0x7FFF;
  const uint16_t* tag_array() const { return reinterpret_cast<const uint16_t*>(offset_array() + count_); }
};

// Takes one more reference / gives one back (the last one frees the element,
// and iteratively everything below that it alone kept alive).
inline void green_retain(GreenElementRef element) { element->refs.fetch_add(1, std::memory_order_relaxed); }
void green_release(GreenElementRef element);

// An owning reference to a green element.
template <class T>
class GreenPtr {
 public:
  GreenPtr() = default;
  GreenPtr(std::nullptr_t) {}
  GreenPtr(const GreenPtr& other) : ptr_(other.ptr_) {
    if (ptr_) green_retain(ptr_);
  }
  GreenPtr(GreenPtr&& other) noexcept : ptr_(std::exchange(other.ptr_, nullptr)) {}
  template <class U>
  requires(std::is_convertible_v<const U*, const T*>) GreenPtr(GreenPtr<U> other) : ptr_(other.detach()) {}
  GreenPtr& operator=(GreenPtr other) noexcept {
    std::swap(ptr_, other.ptr_);
    return *this;
  }
  ~GreenPtr() {
    if (ptr_) green_release(ptr_);
  }

  // Takes over a reference the caller already holds.
  static GreenPtr adopt(const T* ptr) {
    GreenPtr result;
    result.ptr_ = ptr;
    return result;
  }
  // Takes a new reference.
  static GreenPtr share(const T* ptr) {
    if (ptr) green_retain(ptr);
    return adopt(ptr);
  }

  const T* get() const { return ptr_; }
  const T* operator->() const { return ptr_; }
  const T& operator*() const { return *ptr_; }
  explicit operator bool() const { return ptr_ != nullptr; }
  // Gives up the reference without releasing it.
  const T* detach() { return std::exchange(ptr_, nullptr); }

 private:
  const T* ptr_ = nullptr;
};

using GreenNodePtr = GreenPtr<GreenNode>;
using GreenTokenPtr = GreenPtr<GreenToken>;
using GreenElementPtr = GreenPtr<GreenHeader>;

// Bump allocation of green elements in blocks, for one build: far cheaper
// than an allocation per element, and the tree stays compact in memory. A
// block is freed when the arena has moved on from it and every element in it
// has been released (from any thread), so trees outlive their arena.
class GreenArena;

struct GreenArenaSlab;

// The head of an arena block: how many of its elements are alive (plus a
// large bias while its arena still allocates from it), that arena, and the
// larger allocation the block was cut from.
struct GreenArenaBlock {
  std::atomic<uint32_t> live;
  const GreenArena* owner;
  GreenArenaSlab* slab;
};

class GreenArena {
 public:
  GreenArena() = default;
  GreenArena(const GreenArena&) = delete;
  GreenArena& operator=(const GreenArena&) = delete;
  ~GreenArena();

  // Room for an element of `bytes` bytes, or null when it is too large for a
  // block (the caller allocates it on its own then).
  void* allocate(size_t bytes) {
    bytes = (bytes + 7) & ~size_t{7};
    if (bytes > MAX_ELEMENT_SIZE) return nullptr;
    if (!block_ || used_ + bytes > BLOCK_SIZE) [[unlikely]]
      open_block();
    void* memory = block_ + used_;
    used_ += bytes;
    ++elements_;
    return memory;
  }

  static constexpr size_t BLOCK_SIZE = size_t{4} << 10;
  static constexpr size_t MAX_ELEMENT_SIZE = BLOCK_SIZE / 4;

  static GreenArenaBlock* block_of(const GreenHeader* element) {
    return reinterpret_cast<GreenArenaBlock*>(reinterpret_cast<uintptr_t>(element) & ~(BLOCK_SIZE - 1));
  }
  // Whether the element was placed by this arena.
  bool owns(const GreenHeader* element) const { return element->in_arena && block_of(element)->owner == this; }

 private:
  void open_block();
  void close_block();
  char* block_ = nullptr;
  size_t used_ = 0;
  uint32_t elements_ = 0;
};

// With an arena, the element is placed in it when it fits.
GreenTokenPtr make_green_token(RawKind kind, std::string_view text, GreenArena* arena = nullptr);

// Makes a node that shares the given children.
GreenNodePtr make_green_node(RawKind kind, std::span<const GreenElementPtr> children);

// Makes a node and takes over one reference to each child from the caller.
GreenNodePtr make_green_node_adopting(RawKind kind, std::span<const GreenElementRef> children,
                                      GreenArena* arena = nullptr);

// A copy of `node` with child `index` replaced; the other children are shared.
GreenNodePtr replace_green_child(const GreenNode& node, uint32_t index, GreenElementPtr replacement);

// A copy of `node` with children [first, end) replaced by `replacement`.
GreenNodePtr splice_green_children(const GreenNode& node, uint32_t first, uint32_t end,
                                   std::span<const GreenElementPtr> replacement);

}  // namespace quelm::tree
