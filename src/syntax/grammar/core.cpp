#include "syntax/grammar/core.hpp"

#include <algorithm>
#include <bit>
#include <cstdlib>
#include <cstring>
#include <string>

#include "common/invariant.hpp"
#include "common/system.hpp"
#include "syntax/grammar/grammar.hpp"

namespace quelm::syntax::grammar {

// ----- event buffers

namespace {

struct Buffer {
  Event* data;
  uint32_t capacity;
};

// Released buffers of one thread, reused by the next fragments. Moderate
// buffers are kept for good; a few large ones are kept until the parse ends,
// since deep nesting copies large fragments over and over, and handing such
// buffers back to the system and taking them again costs page faults.
struct BufferPool {
  static constexpr uint32_t MAX_KEPT_CAPACITY = 1 << 12;
  static constexpr size_t MAX_KEPT = 256;
  static constexpr size_t MAX_LARGE = 8;
  static constexpr size_t MAX_LARGE_EVENTS = size_t{8} << 20;
  // A fixed array: taking and giving back then need no growth path, which
  // keeps both small enough to inline everywhere.
  Buffer free[MAX_KEPT];
  size_t free_count = 0;
  std::vector<Buffer> large;
  size_t large_events = 0;
  ~BufferPool() {
    for (size_t i = 0; i < free_count; ++i) std::free(free[i].data);
    for (Buffer& buffer : large) std::free(buffer.data);
  }
};

thread_local BufferPool pool;

[[gnu::noinline]] Buffer take_large_or_new_buffer(uint32_t at_least) {
  if (at_least > BufferPool::MAX_KEPT_CAPACITY && !pool.large.empty()) {
    auto best = pool.large.end();
    for (auto it = pool.large.begin(); it != pool.large.end(); ++it)
      if (it->capacity >= at_least && (best == pool.large.end() || it->capacity < best->capacity)) best = it;
    if (best != pool.large.end()) {
      Buffer buffer = *best;
      pool.large.erase(best);
      pool.large_events -= buffer.capacity;
      return buffer;
    }
  }
  uint32_t capacity = std::max<uint32_t>(at_least, 16);
  auto* data = static_cast<Event*>(std::malloc(capacity * sizeof(Event)));
  if (!data) throw std::bad_alloc();
  return {data, capacity};
}

[[gnu::noinline]] void give_back_large(Event* data, uint32_t capacity) {
  if (capacity > BufferPool::MAX_KEPT_CAPACITY && pool.large.size() < BufferPool::MAX_LARGE &&
      pool.large_events + capacity <= BufferPool::MAX_LARGE_EVENTS) {
    pool.large.push_back({data, capacity});
    pool.large_events += capacity;
    return;
  }
  std::free(data);
}

// Every fragment takes a buffer and gives it back: the common case, a kept
// buffer, is inlined into its callers; the rest stays out of line.
[[gnu::always_inline]] inline Buffer take_buffer(uint32_t at_least) {
  if (at_least <= BufferPool::MAX_KEPT_CAPACITY && pool.free_count > 0 &&
      pool.free[pool.free_count - 1].capacity >= at_least)
    return pool.free[--pool.free_count];
  return take_large_or_new_buffer(at_least);
}

[[gnu::always_inline]] inline void give_back(Event* data, uint32_t capacity) {
  if (capacity <= BufferPool::MAX_KEPT_CAPACITY && pool.free_count < BufferPool::MAX_KEPT) {
    pool.free[pool.free_count++] = {data, capacity};
    return;
  }
  give_back_large(data, capacity);
}

}  // namespace

void release_large_event_buffers() {
  for (Buffer& buffer : pool.large) std::free(buffer.data);
  pool.large.clear();
  pool.large_events = 0;
}

void EventList::release() {
  give_back(data_, capacity_);
  data_ = nullptr;
  begin_ = end_ = capacity_ = 0;
}

// Buffers beyond the pool's sizes grow on their own. Blocks below the heap's
// mapping threshold (which the program raises to keep freed memory) are
// copied when they grow, so the new one is advised onto large pages first:
// the faults of a top-level list of many megabytes cost more than its copy.
bool EventList::resize_keeping_positions(size_t capacity) {
  if (capacity_ <= BufferPool::MAX_KEPT_CAPACITY) return false;
  auto* data = static_cast<Event*>(std::malloc(capacity * sizeof(Event)));
  if (!data) throw std::bad_alloc();
  advise_huge_pages(data, capacity * sizeof(Event));
  std::memcpy(data + begin_, data_ + begin_, size() * sizeof(Event));
  std::free(data_);
  data_ = data;
  capacity_ = static_cast<uint32_t>(capacity);
  return true;
}

void EventList::grow_back(size_t extra) {
  if (!data_) {
    // Leave a little room in front for the nodes that may wrap these events.
    Buffer buffer = take_buffer(static_cast<uint32_t>(std::max<size_t>(extra + 4, 16)));
    data_ = buffer.data;
    capacity_ = buffer.capacity;
    begin_ = end_ = 4;
    return;
  }
  size_t needed = end_ + extra;
  if (needed <= capacity_) return;
  // A list that grows is often joined to a short head later (the start of
  // the construct it ends up in): moved, it gets room in front for one.
  size_t count = size();
  size_t front = std::max<size_t>(begin_, count / 4);
  size_t capacity = std::max<size_t>(size_t{capacity_} * 2, front + count + extra);
  if (capacity > UINT32_MAX) invariant_failed("event list too long");
  if (resize_keeping_positions(std::max<size_t>(capacity_ * size_t{2}, needed))) return;
  Buffer buffer = take_buffer(static_cast<uint32_t>(capacity));
  std::memcpy(buffer.data + front, data_ + begin_, count * sizeof(Event));
  give_back(data_, capacity_);
  data_ = buffer.data;
  capacity_ = buffer.capacity;
  begin_ = static_cast<uint32_t>(front);
  end_ = static_cast<uint32_t>(front + count);
}

void EventList::make_token_node(SyntaxKind kind, uint32_t token) {
  if (data_) release();
  Buffer buffer = take_buffer(16);
  data_ = buffer.data;
  capacity_ = buffer.capacity;
  begin_ = 4;  // room for the nodes that may wrap it, as for any new list
  end_ = 5;
  data_[4] = {Event::TokenNode, kind, token};
}

void EventList::grow_front(size_t extra) {
  // Re-centre with at least as much room in front as there are events, so
  // that repeated wrapping stays amortised constant.
  size_t count = size();
  size_t front = std::max<size_t>({count, extra, 8});
  size_t capacity = std::max<size_t>(front + count + 8, capacity_);
  if (capacity > UINT32_MAX) invariant_failed("event list too long");
  if (data_ && resize_keeping_positions(capacity)) {
    std::memmove(data_ + front, data_ + begin_, count * sizeof(Event));
  } else {
    Buffer buffer = take_buffer(static_cast<uint32_t>(capacity));
    if (count) std::memcpy(buffer.data + front, data_ + begin_, count * sizeof(Event));
    if (data_) give_back(data_, capacity_);
    data_ = buffer.data;
    capacity_ = buffer.capacity;
  }
  begin_ = static_cast<uint32_t>(front);
  end_ = static_cast<uint32_t>(front + count);
}

// Joining two lists copies the smaller one into the larger one's buffer, so
// that an event is copied only when it lies on the smaller side: a child
// appended into its parent's short head keeps its buffer, and nesting depth
// does not multiply the cost.
void EventList::prepend(EventList&& other) {
  if (other.empty()) return;
  if (empty() || other.size() > size()) {
    other.copy_to_back(*this);
    *this = std::move(other);
    return;
  }
  copy_to_front(other);
  other.release();
}

void EventList::append(EventList&& other) {
  if (other.empty()) return;
  // A larger list with no room in front would be moved whole to make some:
  // copying it into the room these have behind costs less.
  bool copy_other = !empty() && other.begin_ < size() && has_room_for(other.size());
  if (!copy_other && (empty() || other.size() > size())) {
    other.copy_to_front(*this);
    *this = std::move(other);
    return;
  }
  // Most often a node over one token: one event, no call to memcpy.
  if (other.size() == 1)
    push_back(other.front());
  else
    copy_to_back(other);
  other.release();
}

void EventList::copy_to_front(const EventList& head) {
  if (head.empty()) return;
  if (begin_ < head.size()) grow_front(head.size());
  begin_ -= static_cast<uint32_t>(head.size());
  std::memcpy(data_ + begin_, head.data_ + head.begin_, head.size() * sizeof(Event));
}

void EventList::copy_to_back(const EventList& tail) {
  if (tail.empty()) return;
  grow_back(tail.size());
  std::memcpy(data_ + end_, tail.data_ + tail.begin_, tail.size() * sizeof(Event));
  end_ += static_cast<uint32_t>(tail.size());
}

void EventList::append_copy(const EventList& other) { copy_to_back(other); }

// ----- trivia counts

bool ParseInput::has_trivia(Pos from, Pos to) {
  if (from >= to) return false;
  to = std::min<Pos>(to, count());
  // Short ranges, nearly all of them, are looked at directly; the counts
  // keep long ones (deep nesting asks about every level) linear.
  if (to - from <= 32) {
    for (Pos i = from; i < to; ++i)
      if (is_trivia(tokens[i].kind)) return true;
    return false;
  }
  if (trivia_bits_.empty()) {
    size_t words = tokens.size() / 64 + 1;
    trivia_bits_.assign(words, 0);
    trivia_before_word_.resize(words);
    // Without a branch: trivia and other tokens alternate unpredictably.
    for (size_t i = 0; i < tokens.size(); ++i) trivia_bits_[i / 64] |= uint64_t{is_trivia(tokens[i].kind)} << (i % 64);
    Pos seen = 0;
    for (size_t w = 0; w < words; ++w) {
      trivia_before_word_[w] = seen;
      seen += static_cast<Pos>(std::popcount(trivia_bits_[w]));
    }
  }
  return trivia_before(to) != trivia_before(from);
}

Pos ParseInput::trivia_before(Pos index) const {
  uint64_t below = (uint64_t{1} << (index % 64)) - 1;
  return trivia_before_word_[index / 64] + static_cast<Pos>(std::popcount(trivia_bits_[index / 64] & below));
}

// ----- remembered parses

namespace {

bool is_remembered(const ParseInput& in, Pos position, uint8_t min_bp, const ParseContext& context) {
  auto [first, last] = in.memo.by_position.equal_range(position);
  for (auto found = first; found != last; ++found) {
    const MemoEntry& known = in.memo.entries[found->second];
    if (known.min_bp == min_bp && known.context == context) return true;  // parses are deterministic
  }
  return false;
}

void add_entry(ParseInput& in, Pos position, uint8_t min_bp, const ParseContext& context, EventList&& events, Pos end,
               size_t errors_before) {
  MemoEntry entry{position, min_bp, context, std::move(events), end, {}};
  entry.errors.assign(in.errors.begin() + static_cast<std::ptrdiff_t>(std::min(errors_before, in.errors.size())),
                      in.errors.end());
  in.memo.by_position.emplace(position, static_cast<uint32_t>(in.memo.entries.size()));
  in.memo.entries.push_back(std::move(entry));
}

}  // namespace

void remember_parse(ParseInput& in, Pos position, uint8_t min_bp, const ParseContext& context, const Fragment& fragment,
                    size_t errors_before) {
  if (in.memo.scopes == 0 || is_remembered(in, position, min_bp, context)) return;
  add_entry(in, position, min_bp, context, fragment.events.copy(), fragment.end, errors_before);
}

void remember_parse(ParseInput& in, Pos position, uint8_t min_bp, const ParseContext& context, Fragment&& fragment,
                    size_t errors_before) {
  if (in.memo.scopes == 0 || is_remembered(in, position, min_bp, context)) return;
  add_entry(in, position, min_bp, context, std::move(fragment.events), fragment.end, errors_before);
}

OptFragment recall_parse(ParseInput& in, Pos position, uint8_t min_bp, const ParseContext& context) {
  auto [first, last] = in.memo.by_position.equal_range(position);
  for (auto found = first; found != last; ++found) {
    const MemoEntry* it = &in.memo.entries[found->second];
    if (it->min_bp != min_bp || !(it->context == context)) continue;
    Fragment fragment;
    fragment.events = it->events.copy();
    fragment.start = position;
    fragment.end = it->end;
    in.errors.insert(in.errors.end(), it->errors.begin(), it->errors.end());
    return fragment;
  }
  return std::nullopt;
}

// ----- the progress guard and peeks

void Parser::peeks_exceeded() const {
  invariant_failed("parser exceeded " + std::to_string(MAX_PEEKS) + " peeks without advancing past token " +
                   std::to_string(high_water_) + " \u2014 non-advancing loop");
}

void Parser::error(ParseErrorKind kind, std::string_view message, uint32_t start, uint32_t end) {
  in.errors.push_back(ParseError{std::string(message), start, end, raw_error_kind(kind)});
}

// ----- fragment builders

Fragment single_token_fragment(SyntaxKind kind, Pos position) {
  Fragment fragment;
  fragment.events.make_token_node(kind, position);
  fragment.start = position;
  fragment.end = position + 1;
  return fragment;
}

Fragment error_token_fragment(SyntaxKind kind, Pos position) {
  Fragment fragment = single_token_fragment(kind, position);
  wrap_in_place(fragment, SyntaxKind::ERROR);
  return fragment;
}

Fragment bare_token_fragment(Pos position) {
  Fragment fragment;
  fragment.start = position;
  fragment.end = position + 1;
  push_token(fragment.events, position);
  return fragment;
}

Fragment range_node_fragment(SyntaxKind kind, Pos from, Pos to) {
  Fragment fragment;
  start_node(fragment.events, kind);
  push_token_range(fragment.events, from, to);
  finish_node(fragment.events);
  fragment.start = from;
  fragment.end = std::max(from, to);
  return fragment;
}

Pos through_line_end(Parser& p, Pos from) {
  for (Pos i = from; const LexToken* token = p.token_at(i); ++i)
    if (token->kind == TokenKind::NEWLINE) return i + 1;
  return p.count();
}

void wrap_in_place(Fragment& fragment, SyntaxKind kind) {
  fragment.events.push_front({Event::Start, kind, 0});
  finish_node(fragment.events);
}

Fragment macro_call_fragment(Parser& p, Pos position, const ParseContext& context) {
  Fragment fragment;
  fragment.start = position;
  start_node(fragment.events, SyntaxKind::MACRO_CALL);
  start_node(fragment.events, SyntaxKind::MACRO_NAME);
  push_token(fragment.events, position);
  Pos after_name = parse_macro_name(p, position + 1, fragment.events);
  finish_node(fragment.events);
  fragment.end = parse_macro_args(p, after_name, fragment.events, context);
  finish_node(fragment.events);
  return fragment;
}

}  // namespace quelm::syntax::grammar
