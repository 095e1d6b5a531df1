#pragma once
// Splits the client's byte stream into message bodies.
//
// A frame is a block of header lines ("Name: value", ended by CR LF or LF),
// an empty line, and a body of Content-Length bytes:
//
//   Content-Length: 17\r\n
//   Content-Type: application/vscode-jsonrpc\r\n
//   \r\n
//   {"method":"exit"}
//
// Header names compare in any case; fields other than Content-Length are
// ignored. A line without a colon or longer than 8 KiB, or a block without a
// usable Content-Length (digits only, below 2^32), is a framing fault: the
// parser reports it, drops input up to the next "Content-Length:" found after
// the faulty block's first byte, and goes on from there. A body is gathered
// as its bytes arrive: its claimed length is never allocated up front.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace quelm::transport {

inline constexpr size_t MAX_HEADER_LINE = size_t{8} << 10;

struct Frame {
  std::string body;
};

struct FramingFault {
  std::string message;
};

using FrameEvent = std::variant<Frame, FramingFault>;

class FrameParser {
 public:
  void feed(std::string_view bytes);
  // The next frame or fault; none until more bytes are fed.
  std::optional<FrameEvent> next();
  // Whether bytes of an unfinished frame are held.
  bool holds_partial_frame() const { return state_ != State::Resync && buffer_.size() > start_; }

 private:
  enum class State : uint8_t { Header, Body, Resync };

  std::optional<FrameEvent> next_header_line();
  std::optional<FrameEvent> header_line(std::string_view line);
  FrameEvent fault(std::string message);
  bool resync_from(size_t from);
  void start_block(size_t at);

  std::string buffer_;
  size_t start_ = 0;  // the current block's first byte
  size_t scan_ = 0;   // the next header line
  size_t body_start_ = 0;
  std::optional<uint32_t> length_;
  State state_ = State::Header;
};

}  // namespace quelm::transport
