#pragma once
// The parser core: the machine every grammar function runs on.
//
// Grammar functions take the position (token index) at which they start and
// return the position after what they consumed, or an optional Fragment: a
// sub-parse with its own events. The parser writes no tree: it writes events
// (open a node, add a token, close the node, or a whole node over one
// token), which the tree builder turns into the tree. Every token of the text
// is added by exactly one event, trivia included, so the tree is lossless.
//
// A fragment's events live in a double-ended buffer: wrapping a left operand
// into the node that joins it with what follows prepends one Start event
// without copying the operand, so long left-associative chains stay linear.
// A long statement list (a module's body) is not copied into ever larger
// buffers as it grows: each stretch of it is set aside as a chunk, and one
// Chunk event stands for it in the list.

#include <cstdint>
#include <optional>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "syntax/kinds.hpp"
#include "syntax/lexer.hpp"
#include "syntax/parse.hpp"
#include "syntax/parse_errors.hpp"

namespace quelm::syntax::grammar {

using Pos = uint32_t;  // a token index; the token count is the end of the input

struct Event {
  // A TokenNode is a whole node over one token: Start, Token and Finish in
  // one event, for the most common node (names, literals, operator atoms).
  // A Chunk stands for the events of a chunk (ParseInput::chunks), in their
  // place: whole statements and the tokens between them, so a chunk is
  // balanced and comes after the first token of every node around it.
  enum Tag : uint16_t { Start = 0, Token = 1, Finish = 2, TokenNode = 3, Chunk = 4 };
  Tag tag;
  SyntaxKind kind;  // the node of a Start or TokenNode
  uint32_t token;   // the token index of a Token or TokenNode; the chunk of a Chunk

  // Whether a node begins here.
  bool begins_node() const { return tag == Start || tag == TokenNode; }
  // Whether the event adds a token.
  bool adds_token() const { return tag == Token || tag == TokenNode; }
};
static_assert(sizeof(Event) == 8);

// Events with cheap appends at both ends. Buffers are recycled through a
// per-thread pool, so fragments cost no allocation once the pool is warm.
class EventList {
 public:
  EventList() = default;
  EventList(const EventList&) = delete;
  EventList& operator=(const EventList&) = delete;
  EventList(EventList&& other) noexcept
      : data_(std::exchange(other.data_, nullptr)),
        begin_(std::exchange(other.begin_, 0)),
        end_(std::exchange(other.end_, 0)),
        capacity_(std::exchange(other.capacity_, 0)) {}
  EventList& operator=(EventList&& other) noexcept {
    if (this != &other) {
      if (data_) release();
      data_ = std::exchange(other.data_, nullptr);
      begin_ = std::exchange(other.begin_, 0);
      end_ = std::exchange(other.end_, 0);
      capacity_ = std::exchange(other.capacity_, 0);
    }
    return *this;
  }
  ~EventList() {
    if (data_) release();
  }

  size_t size() const { return end_ - begin_; }
  bool empty() const { return begin_ == end_; }
  const Event& operator[](size_t i) const { return data_[begin_ + i]; }
  Event& operator[](size_t i) { return data_[begin_ + i]; }
  const Event* begin() const { return data_ + begin_; }
  const Event* end() const { return data_ + end_; }
  const Event& front() const { return data_[begin_]; }
  const Event& back() const { return data_[end_ - 1]; }

  void push_back(Event event) {
    if (end_ == capacity_) grow_back(1);
    data_[end_++] = event;
  }
  void push_front(Event event) {
    if (begin_ == 0) grow_front();
    data_[--begin_] = event;
  }
  // Appends every event of `other` and empties it.
  void append(EventList&& other);
  // Whether `count` more events fit without growing.
  bool has_room_for(size_t count) const { return data_ && capacity_ - end_ >= count; }
  void append_copy(const EventList& other);
  // Puts every event of `other` in front of these and empties it.
  void prepend(EventList&& other);
  EventList copy() const {
    EventList result;
    result.append_copy(*this);
    return result;
  }
  // Makes these the event of a node of `kind` over one token, in a buffer of
  // its own: the most common fragment, built in one step.
  void make_token_node(SyntaxKind kind, uint32_t token);
  void truncate(size_t length) { end_ = begin_ + std::min(length, size()); }
  // Drops the first `count` events.
  void drop_front(size_t count) { begin_ += static_cast<uint32_t>(std::min(count, size())); }
  // Room for `count` events in all, taken at once.
  void reserve(size_t count) {
    if (!data_ || capacity_ - begin_ < count) grow_back(count - std::min(count, size()));
  }
  void clear() { begin_ = end_ = capacity_ / 4; }

 private:
  void grow_back(size_t extra);
  void grow_front(size_t extra = 1);
  bool resize_keeping_positions(size_t capacity);
  void copy_to_front(const EventList& head);
  void copy_to_back(const EventList& tail);
  void release();

  Event* data_ = nullptr;
  uint32_t begin_ = 0;
  uint32_t end_ = 0;
  uint32_t capacity_ = 0;
};

// Frees the large event buffers this thread keeps for reuse; the end of a
// parse calls it.
void release_large_event_buffers();

struct Fragment {
  EventList events;
  Pos start = 0;
  Pos end = 0;
};
using OptFragment = std::optional<Fragment>;

// The fifteen flags that grammar functions pass down; callees copy and change.
// A function that opens a nested form (a bracket, a quote, a macro call) reads
// only the flags that carry into it, and says which.
struct ParseContext {
  bool newline_insensitive = false;  // 0
  bool colon_terminated = false;     // 1
  bool space_sensitive = false;      // 2
  bool generator = false;            // 3
  bool end_marker = false;           // 4
  bool begin_marker = false;         // 5
  bool public_allowed = false;       // 6
  bool statement_position = false;   // 7
  bool loop_variable = false;        // 8
  bool no_where = false;             // 9
  bool no_juxtaposition = false;     // 10
  bool function_signature = false;   // 11
  bool signature_mode = false;       // 12
  bool keywords_as_names = false;    // 13
  bool restricted = false;           // 14

  friend bool operator==(const ParseContext&, const ParseContext&) = default;
};

// Results of speculative parses, kept while a speculation is active so that
// parsing the same place again with the same context costs a copy instead of
// a parse: nested first elements (`f(f(f(x)))`, `[[[x]]]`) would otherwise
// cost time exponential in their depth.
struct MemoEntry {
  Pos position;
  uint8_t min_bp;
  ParseContext context;
  EventList events;
  Pos end;
  std::vector<ParseError> errors;
};
struct ParseMemo {
  std::vector<MemoEntry> entries;
  std::unordered_multimap<Pos, uint32_t> by_position;  // into entries
  uint32_t scopes = 0;

  void clear() {
    entries.clear();
    by_position.clear();
  }
};

// What one parse shares across all grammar functions: the text, its tokens,
// the error list and the nesting depth.
struct ParseInput {
  ParseInput(std::string_view text, const std::vector<LexToken>& tokens, std::vector<ParseError>& errors)
      : text(text), tokens(tokens), errors(errors), token_count_(static_cast<Pos>(tokens.size())) {}

  std::string_view text;
  const std::vector<LexToken>& tokens;
  std::vector<ParseError>& errors;
  uint32_t depth = 0;
  // Where the nesting error stands in `errors`; a speculative parse that
  // reported it may have dropped it again.
  size_t depth_error = SIZE_MAX;
  ParseMemo memo;
  // The events that Chunk events stand for, by index.
  std::vector<EventList> chunks;

  // Kept apart: the size of a vector of 12-byte tokens costs a division,
  // and every peek asks for it.
  Pos count() const { return token_count_; }
  // Whether a trivia token (whitespace, newline, comment) lies in [from, to).
  bool has_trivia(Pos from, Pos to);

 private:
  // The trivia tokens before token `index`, from the tables below.
  Pos trivia_before(Pos index) const;

  Pos token_count_;
  // Made on first use: a bit per token, set for trivia, and for each word of
  // 64 bits the trivia tokens before it; a count per token would take a
  // third as much memory as the tokens themselves.
  std::vector<uint64_t> trivia_bits_;
  std::vector<Pos> trivia_before_word_;
};

// Nesting beyond this is reported and cut short; no real code comes near it,
// and it keeps recursion well inside a thread's stack.
inline constexpr uint32_t MAX_NESTING_DEPTH = 1000;

// The progress-guarded view of the tokens for one activation of
// parse_statement; every look at a token goes through it.
class Parser {
 public:
  explicit Parser(ParseInput& input) : in(input) {}

  ParseInput& in;

  static constexpr uint32_t MAX_PEEKS = 15'000'000;

  void record_peek(Pos position) {
    if (position > high_water_) {
      high_water_ = position;
      peeks_ = 1;
      return;
    }
    if (peeks_ >= MAX_PEEKS) [[unlikely]]
      peeks_exceeded();
    ++peeks_;
  }

  Pos count() const { return in.count(); }
  bool at_end(Pos position) {
    record_peek(position);
    return position >= in.count();
  }
  // The token at a position, or null at or past the end.
  const LexToken* token_at(Pos position) {
    record_peek(position);
    return position < in.count() ? &in.tokens[position] : nullptr;
  }
  // The kind at a position; `fallback` at or past the end.
  TokenKind kind_at(Pos position, TokenKind fallback = TokenKind::WHITESPACE) {
    const LexToken* token = token_at(position);
    return token ? token->kind : fallback;
  }
  bool is(Pos position, TokenKind kind) {
    const LexToken* token = token_at(position);
    return token && token->kind == kind;
  }
  std::string_view text_of(Pos position) const { return in.tokens[position].text(in.text); }
  bool is_ident(Pos position, std::string_view word) {
    return is(position, TokenKind::IDENT) && text_of(position) == word;
  }
  uint32_t start_byte(Pos position) const {
    return position < in.count() ? in.tokens[position].start : static_cast<uint32_t>(in.text.size());
  }
  uint32_t end_byte(Pos position) const {
    return position < in.count() ? in.tokens[position].end : static_cast<uint32_t>(in.text.size());
  }

  // First position at or after `position` that is not trivia.
  Pos next_non_trivia(Pos position) {
    record_peek(position);
    Pos end = in.count();
    while (position < end && is_trivia(in.tokens[position].kind)) ++position;
    return position;
  }
  // First position at or after `position` that is not WHITESPACE.
  Pos next_non_whitespace(Pos position) {
    record_peek(position);
    Pos end = in.count();
    while (position < end && in.tokens[position].kind == TokenKind::WHITESPACE) ++position;
    return position;
  }

  // Errors.
  void error(ParseErrorKind kind, std::string_view message, uint32_t start, uint32_t end);
  void error(ParseErrorKind kind, uint32_t start, uint32_t end) { error(kind, message_of(kind), start, end); }
  // Over the bytes of one token.
  void error_at_token(ParseErrorKind kind, Pos position) { error(kind, start_byte(position), end_byte(position)); }
  // An empty range at the start of a token.
  void error_before_token(ParseErrorKind kind, Pos position) {
    error(kind, start_byte(position), start_byte(position));
  }
  size_t error_count() const { return in.errors.size(); }
  void truncate_errors(size_t length) {
    if (in.errors.size() > length) in.errors.resize(length);
  }

 private:
  [[noreturn]] void peeks_exceeded() const;
  Pos high_water_ = 0;
  uint32_t peeks_ = 0;
};

// While one lives, parse results may be remembered; when the outermost one
// ends, they are dropped.
class SpeculationScope {
 public:
  explicit SpeculationScope(ParseInput& in) : in_(in) { ++in_.memo.scopes; }
  ~SpeculationScope() {
    if (--in_.memo.scopes == 0) in_.memo.clear();
  }
  SpeculationScope(const SpeculationScope&) = delete;
  SpeculationScope& operator=(const SpeculationScope&) = delete;

 private:
  ParseInput& in_;
};

// Keeps a copy of a parse at `position` (and the errors it reported since
// `errors_before`) for a later parse at the same place with the same context.
void remember_parse(ParseInput& in, Pos position, uint8_t min_bp, const ParseContext& context, const Fragment& fragment,
                    size_t errors_before);
// The same for a fragment the caller is done with: its events are kept
// without a copy.
void remember_parse(ParseInput& in, Pos position, uint8_t min_bp, const ParseContext& context, Fragment&& fragment,
                    size_t errors_before);
// A remembered parse, its errors pushed again, or absent.
OptFragment recall_parse(ParseInput& in, Pos position, uint8_t min_bp, const ParseContext& context);

// ----- event helpers

inline void push_token(EventList& events, Pos position) {
  events.push_back({Event::Token, SyntaxKind::ROOT, position});
}
inline void push_token_range(EventList& events, Pos from, Pos to) {
  for (Pos i = from; i < to; ++i) push_token(events, i);
}
inline void start_node(EventList& events, SyntaxKind kind) { events.push_back({Event::Start, kind, 0}); }
inline void finish_node(EventList& events) { events.push_back({Event::Finish, SyntaxKind::ROOT, 0}); }
// Returns the position after the fragment.
inline Pos append_fragment(EventList& events, Fragment&& fragment) {
  events.append(std::move(fragment.events));
  return fragment.end;
}
// Returns the position after the fragment.
inline Pos wrap_fragment(EventList& events, SyntaxKind kind, Fragment&& fragment) {
  start_node(events, kind);
  Pos end = append_fragment(events, std::move(fragment));
  finish_node(events);
  return end;
}

// Pushes the tokens from `position` while their kind is in the set; returns
// the first position whose token is not (or the end).
template <class KindSet>
Pos push_tokens_while(Parser& p, EventList& events, Pos position, KindSet&& in_set) {
  while (const LexToken* token = p.token_at(position)) {
    if (!in_set(token->kind)) break;
    push_token(events, position++);
  }
  return position;
}

inline bool is_trivia_kind(TokenKind kind) { return is_trivia(kind); }
inline bool is_whitespace_kind(TokenKind kind) { return kind == TokenKind::WHITESPACE; }
// WHITESPACE and BLOCK_COMMENT: the trivia that never ends a line.
inline bool is_inline_trivia(TokenKind kind) {
  return kind == TokenKind::WHITESPACE || kind == TokenKind::BLOCK_COMMENT;
}
// All trivia but NEWLINE: what may stand within one line.
inline bool is_trivia_in_line(TokenKind kind) { return is_inline_trivia(kind) || kind == TokenKind::COMMENT; }

// The first position at or after `position` that is neither WHITESPACE nor
// BLOCK_COMMENT.
inline Pos skip_inline_trivia(Parser& p, Pos position) {
  while (const LexToken* token = p.token_at(position)) {
    if (!is_inline_trivia(token->kind)) break;
    ++position;
  }
  return position;
}
// The same past line comments too: the first position that is a NEWLINE or
// no trivia.
inline Pos skip_trivia_in_line(Parser& p, Pos position) {
  while (const LexToken* token = p.token_at(position)) {
    if (!is_trivia_in_line(token->kind)) break;
    ++position;
  }
  return position;
}
// The position after the first NEWLINE at or after `from`, or the end.
Pos through_line_end(Parser& p, Pos from);

// ----- fragment builders

// kind[token at position], from position to position + 1.
Fragment single_token_fragment(SyntaxKind kind, Pos position);
// The token at `position` alone, in no node of its own.
Fragment bare_token_fragment(Pos position);
inline Fragment operator_atom_fragment(Pos position) {
  return single_token_fragment(SyntaxKind::OPERATOR_ATOM, position);
}
inline Fragment fragment_or_operator_atom(OptFragment fragment, Pos position) {
  return fragment ? std::move(*fragment) : operator_atom_fragment(position);
}
// ERROR[kind[token at position]].
Fragment error_token_fragment(SyntaxKind kind, Pos position);
// kind[tokens from..to-1, trivia included]; an empty node when from >= to.
Fragment range_node_fragment(SyntaxKind kind, Pos from, Pos to);
inline Fragment error_range_fragment(Pos from, Pos to) { return range_node_fragment(SyntaxKind::ERROR, from, to); }
// Wraps the events of `fragment` in a node of `kind`, in place.
void wrap_in_place(Fragment& fragment, SyntaxKind kind);
// Whether the fragment's first event is the Start of a node of `kind`.
inline bool opens_with_node(const Fragment& fragment, SyntaxKind kind) {
  return !fragment.events.empty() && fragment.events[0].tag == Event::Start && fragment.events[0].kind == kind;
}

// A whole macro call starting at the AT token at `position`; of `context`,
// the arguments read `newline_insensitive` and `generator`.
Fragment macro_call_fragment(Parser& p, Pos position, const ParseContext& context);

}  // namespace quelm::syntax::grammar
