/*
 * Cuts a byte stream into frames with a small state machine over one buffer. feed only appends;
 * next does the parsing and should be called until it gives nothing. Header lines are read at
 * scan_ until an empty line fixes body_start_, then the body is awaited, and start_block begins
 * the next block right behind it. A fault leads to a search for the next length field, which may
 * have to go on over later feeds.
 */
#include "transport/frame_parser.hpp"

#include <algorithm>
#include <charconv>

#include <fmt/format.h>

#include "common/escape.hpp"

namespace quelm::transport {
namespace {

constexpr std::string_view LENGTH_FIELD = "content-length";
constexpr std::string_view RESYNC_MARK = "content-length:";

char lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// Only the first argument is folded; the second must already be lower case.
bool equals_ignoring_case(std::string_view a, std::string_view lower_b) {
  return a.size() == lower_b.size() &&
         std::equal(a.begin(), a.end(), lower_b.begin(), [](char x, char y) { return lower(x) == y; });
}

std::string_view trim(std::string_view text) {
  size_t begin = text.find_first_not_of(" \t");
  if (begin == std::string_view::npos) return {};
  size_t end = text.find_last_not_of(" \t");
  return text.substr(begin, end - begin + 1);
}

// The offset of the first "Content-Length:" (any case) at or after `from`.
size_t find_resync_mark(std::string_view text, size_t from) {
  for (size_t i = from; i + RESYNC_MARK.size() <= text.size(); ++i) {
    if (lower(text[i]) == 'c' && equals_ignoring_case(text.substr(i, RESYNC_MARK.size()), RESYNC_MARK)) return i;
  }
  return std::string_view::npos;
}

// Ten characters are enough for 4294967295, the largest length. The 64-bit target holds any
// ten-digit number, so 9999999999 parses and then fails the range test. Signs and trailing
// characters are refused.
std::optional<uint32_t> read_length(std::string_view value) {
  if (value.empty() || value.size() > 10) return std::nullopt;
  uint64_t length = 0;
  auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), length);
  if (error != std::errc() || end != value.data() + value.size() || length > UINT32_MAX) return std::nullopt;
  return static_cast<uint32_t>(length);
}

}  // namespace

void FrameParser::feed(std::string_view bytes) {
  // Consumed bytes go once they are half the buffer: each byte moves O(1) times.
  if (start_ > 0 && start_ >= buffer_.size() / 2) {
    buffer_.erase(0, start_);
    // The offsets move along with the bytes. scan_ and body_start_ may be stale and lie before
    // start_, so they stop at zero instead of wrapping around.
    scan_ -= std::min(scan_, start_);
    body_start_ -= std::min(body_start_, start_);
    start_ = 0;
  }
  buffer_.append(bytes);
}

void FrameParser::start_block(size_t at) {
  start_ = at;
  scan_ = at;
  length_.reset();
  state_ = State::Header;
}

// Moves to the next "Content-Length:" at or after `from`; false when there is
// none yet, keeping only a tail that may begin one.
bool FrameParser::resync_from(size_t from) {
  size_t mark = find_resync_mark(buffer_, from);
  if (mark != std::string::npos) {
    start_block(mark);
    return true;
  }
  state_ = State::Resync;
  // The mark has 15 bytes, so the last 14 may be the beginning of one. With 100 bytes held and
  // from at 10, start_ becomes 86 and the rest can be erased by feed.
  start_ = std::max(from, buffer_.size() - std::min(buffer_.size(), RESYNC_MARK.size() - 1));
  return false;
}

FrameEvent FrameParser::fault(std::string message) {
  // Starts one byte on, because a faulty block often begins with the mark itself and would
  // otherwise be found again without end.
  resync_from(start_ + 1);
  return FramingFault{std::move(message)};
}

std::optional<FrameEvent> FrameParser::header_line(std::string_view line) {
  if (line.size() > MAX_HEADER_LINE) return fault("a header line is longer than 8 KiB");
  if (line.empty()) {
    if (!length_) return fault("a header block has no usable Content-Length");
    state_ = State::Body;
    body_start_ = scan_;
    return std::nullopt;
  }
  size_t colon = line.find(':');
  if (colon == std::string_view::npos) return fault("a header line has no colon");
  if (equals_ignoring_case(trim(line.substr(0, colon)), LENGTH_FIELD)) {
    // A repeated field replaces the earlier length.
    length_ = read_length(trim(line.substr(colon + 1)));
    if (!length_) {
      std::string_view value = trim(line.substr(colon + 1)).substr(0, 40);
      return fault(fmt::format("unusable Content-Length {}", debug_quoted(value, InvalidByte::Escaped)));
    }
  }
  return std::nullopt;
}

std::optional<FrameEvent> FrameParser::next_header_line() {
  size_t newline = buffer_.find('\n', scan_);
  if (newline == std::string::npos) {
    // The extra byte leaves room for a carriage return. Checking before the line feed arrives
    // keeps an endless line from filling the buffer.
    if (buffer_.size() - scan_ > MAX_HEADER_LINE + 1) return fault("a header line is longer than 8 KiB");
    return std::nullopt;
  }
  std::string_view line(buffer_.data() + scan_, newline - scan_);
  if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  // Must precede header_line, which takes scan_ as the body's start after an empty line and may
  // move it on a fault.
  scan_ = newline + 1;
  if (std::optional<FrameEvent> event = header_line(line)) return event;
  return std::nullopt;
}

std::optional<FrameEvent> FrameParser::next() {
  while (true) {
    switch (state_) {
      case State::Resync:
        if (!resync_from(start_)) return std::nullopt;
        break;
      case State::Header: {
        size_t before = scan_;
        if (std::optional<FrameEvent> event = next_header_line()) return event;
        // next_header_line gives nothing both after an accepted line and when no full line is
        // there; an unmoved scan_ means the latter.
        if (scan_ == before && state_ == State::Header) return std::nullopt;
        break;
      }
      case State::Body:
        if (buffer_.size() - body_start_ < *length_) return std::nullopt;
        Frame frame{buffer_.substr(body_start_, *length_)};
        // For "Content-Length: 5", two CR LF pairs and hello, the body starts at 21 and the next
        // block at 26. The body is copied out before start_block resets length_.
        start_block(body_start_ + *length_);
        return frame;
    }
  }
}

}  // namespace quelm::transport
