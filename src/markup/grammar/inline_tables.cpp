#include "markup/grammar/inline_tables.hpp"

#include <algorithm>
#include <cstring>

#include "common/unicode_text.hpp"
#include "common/utf8.hpp"
#include "markup/grammar/inlines.hpp"

namespace quelm::syntax::markup {

namespace {

constexpr uint32_t NO_MATCH = UINT32_MAX;
constexpr uint32_t NOT_REACHED = UINT32_MAX - 1;

constexpr std::array<std::string_view, NEEDLE_COUNT> NEEDLE_TEXT = {">", "]", "$", "@", "*", "**", "_", "__", "://"};

// The next `byte` in text[from, end), or end.
uint32_t next_byte(std::string_view text, char byte, uint32_t from, uint32_t end) {
  if (from >= end) return end;
  const void* hit = std::memchr(text.data() + from, byte, end - from);
  return hit ? static_cast<uint32_t>(static_cast<const char*>(hit) - text.data()) : end;
}

// The length of the white-space character at `i`, or 0 when there is none.
uint32_t white_space_length(std::string_view text, uint32_t i) {
  auto byte = static_cast<unsigned char>(text[i]);
  if (byte < 0x80) return (byte >= '\t' && byte <= '\r') || byte == ' ' ? 1 : 0;
  utf8::Decoded decoded = utf8::decode(text, i);
  return decoded.length != 0 && unicode::is_white_space(decoded.code_point) ? decoded.length : 0;
}

}  // namespace

std::optional<uint32_t> InlineTables::PositionList::first(uint32_t from, uint32_t length, uint32_t limit) {
  size_t i = std::min(cursor, positions.size());
  if (i > 0 && positions[i - 1] >= from) {
    i = static_cast<size_t>(std::lower_bound(positions.begin(), positions.begin() + i, from) - positions.begin());
  } else {
    // A few steps forward, then a binary search over the rest.
    for (int steps = 0; i < positions.size() && positions[i] < from && steps < 8; ++steps) ++i;
    if (i < positions.size() && positions[i] < from)
      i = static_cast<size_t>(std::lower_bound(positions.begin() + i, positions.end(), from) - positions.begin());
  }
  cursor = i;
  if (i == positions.size() || positions[i] + length > limit) return std::nullopt;
  return positions[i];
}

void InlineTables::reset(std::string_view text, uint32_t start, uint32_t end) {
  text_ = text;
  start_ = start;
  end_ = end;
  for (PositionList& list : needles_) list.built = false;
  white_space_.built = false;
  brackets_built_ = false;
  runs_built_ = false;
}

std::optional<uint32_t> InlineTables::find(Needle needle, uint32_t from, uint32_t limit) {
  std::string_view wanted = NEEDLE_TEXT[static_cast<size_t>(needle)];
  if (plain_) {
    if (from >= limit) return std::nullopt;
    size_t found = text_.substr(0, limit).find(wanted, from);
    if (found == std::string_view::npos) return std::nullopt;
    return static_cast<uint32_t>(found);
  }
  PositionList& list = needles_[static_cast<size_t>(needle)];
  if (!list.built) build_needle(needle);
  return list.first(from, static_cast<uint32_t>(wanted.size()), limit);
}

void InlineTables::build_needle(Needle needle) {
  std::string_view wanted = NEEDLE_TEXT[static_cast<size_t>(needle)];
  PositionList& list = needles_[static_cast<size_t>(needle)];
  list.positions.clear();
  list.cursor = 0;
  for (uint32_t i = next_byte(text_, wanted[0], start_, end_); i < end_; i = next_byte(text_, wanted[0], i + 1, end_)) {
    bool whole = i + wanted.size() <= end_;
    for (size_t k = 1; whole && k < wanted.size(); ++k) whole = text_[i + k] == wanted[k];
    if (whole) list.positions.push_back(i);
  }
  list.built = true;
}

std::optional<uint32_t> InlineTables::find_white_space(uint32_t from, uint32_t limit) {
  if (plain_) {
    for (uint32_t i = from; i < limit; i += utf8::char_length_or_one(text_, i))
      if (white_space_length(text_, i) != 0) return i;
    return std::nullopt;
  }
  if (!white_space_.built) build_white_space();
  return white_space_.first(from, 1, limit);
}

void InlineTables::build_white_space() {
  white_space_.positions.clear();
  white_space_.cursor = 0;
  for (uint32_t i = start_; i < end_; i += utf8::char_length_or_one(text_, i))
    if (white_space_length(text_, i) != 0) white_space_.positions.push_back(i);
  white_space_.built = true;
}

std::optional<uint32_t> InlineTables::matching_bracket(uint32_t open, uint32_t limit) {
  char opening = text_[open];
  char closing = opening == '[' ? ']' : ')';
  if (!plain_) {
    if (!brackets_built_) build_brackets();
    uint32_t close = open >= start_ && open < end_ ? bracket_close_[open - start_] : NOT_REACHED;
    if (close != NOT_REACHED) {
      if (close == NO_MATCH || close >= limit) return std::nullopt;
      return close;
    }
    // The range's scan stepped over this bracket as the second half of a
    // backslash pair: the parser never starts a construct there, but the
    // answer stays right if it does.
  }
  return find_matching_bracket(text_, open + 1, limit, opening, closing);
}

// One scan as `find_matching_bracket` makes it, from the range start, with a
// stack per bracket kind: the bracket a scan from open + 1 matches is the one
// that pops `open`, and a scan visits the same positions from any bracket on.
// Bytes are stepped one at a time: the bytes of a multi-byte character are
// never brackets or backslashes, so the positions that matter are the same.
void InlineTables::build_brackets() {
  bracket_close_.assign(end_ - start_, NOT_REACHED);
  square_stack_.clear();
  paren_stack_.clear();
  for (uint32_t i = start_; i < end_; ++i) {
    char byte = text_[i];
    if (byte == '\\') {
      ++i;
    } else if (byte == '[' || byte == '(') {
      (byte == '[' ? square_stack_ : paren_stack_).push_back(i);
      bracket_close_[i - start_] = NO_MATCH;
    } else if (byte == ']' || byte == ')') {
      std::vector<uint32_t>& stack = byte == ']' ? square_stack_ : paren_stack_;
      if (stack.empty()) continue;
      bracket_close_[stack.back() - start_] = i;
      stack.pop_back();
    }
  }
  brackets_built_ = true;
}

uint32_t InlineTables::backtick_run_end(uint32_t position, uint32_t limit) {
  if (!plain_) {
    if (!runs_built_) build_backtick_runs();
    auto after = std::upper_bound(run_starts_.begin(), run_starts_.end(), position);
    if (after != run_starts_.begin()) {
      size_t run = static_cast<size_t>(after - run_starts_.begin()) - 1;
      uint32_t run_end = run_starts_[run] + run_lengths_[run];
      if (run_end > position) return std::min(run_end, limit);
    }
    return position;
  }
  uint32_t end = position;
  while (end < limit && text_[end] == '`') ++end;
  return end;
}

std::optional<uint32_t> InlineTables::find_backticks(uint32_t from, uint32_t length, uint32_t limit) {
  if (plain_) {
    uint32_t run = 0;
    for (uint32_t i = from; i < limit; ++i) {
      run = text_[i] == '`' ? run + 1 : 0;
      if (run == length) return i + 1 - length;
    }
    return std::nullopt;
  }
  if (!runs_built_) build_backtick_runs();
  auto after = std::upper_bound(run_starts_.begin(), run_starts_.end(), from);
  auto first_later = static_cast<uint32_t>(after - run_starts_.begin());
  // The run that holds `from` may be long enough from there on.
  if (first_later > 0 && std::min(run_starts_[first_later - 1] + run_lengths_[first_later - 1], limit) >= from + length)
    return from;
  std::optional<uint32_t> run = long_runs_.find(first_later, length);
  if (!run || run_starts_[*run] + length > limit) return std::nullopt;
  return run_starts_[*run];
}

void InlineTables::build_backtick_runs() {
  run_starts_.clear();
  run_lengths_.clear();
  for (uint32_t i = next_byte(text_, '`', start_, end_); i < end_; i = next_byte(text_, '`', i, end_)) {
    uint32_t run_start = i;
    while (i < end_ && text_[i] == '`') ++i;
    run_starts_.push_back(run_start);
    run_lengths_.push_back(i - run_start);
  }
  long_runs_.assign(run_lengths_);
  runs_built_ = true;
}

}  // namespace quelm::syntax::markup
