/*
 * Feeds byte strings to a FrameParser and compares the bodies and faults that come out, in order,
 * with what is expected. Each case is run with several piece sizes, because the result must not
 * depend on where the input is cut. After a fault the parser must find the next frame by itself. A
 * separate test covers a header that announces far more bytes than arrive.
 */
#include "transport/frame_parser.hpp"

#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace quelm::transport {
namespace {

// The length counts the bytes of the body alone: "[1]" gives "Content-Length: 3", a blank line and
// the three bytes.
std::string frame(std::string_view body) {
  return "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n" + std::string(body);
}

// The bodies and faults of `input`, fed in pieces of `piece` bytes; "!" marks a fault.
std::vector<std::string> events(const std::string& input, size_t piece) {
  FrameParser parser;
  std::vector<std::string> out;
  // The piece size must not be zero, or the loop would never advance. The last piece may be
  // shorter, as substr stops at the end.
  for (size_t at = 0; at < input.size(); at += piece) {
    parser.feed(std::string_view(input).substr(at, piece));
    // One feed can complete several events, as when "two frames" is fed whole, so the parser is
    // drained before the next piece.
    while (std::optional<FrameEvent> event = parser.next()) {
      if (const Frame* f = std::get_if<Frame>(&*event)) {
        out.push_back(f->body);
      } else {
        out.push_back("!");
      }
    }
  }
  return out;
}

struct FramingCase {
  const char* name;
  std::string input;
  std::vector<std::string> expected;
};

TEST(FrameParser, FramesAndResyncs) {
  using V = std::vector<std::string>;
  // The line is 9008 bytes before its ending, above the limit of 8192.
  const std::string long_line = "X-Long: " + std::string(9000, 'a') + "\r\n";
  const FramingCase cases[] = {
      {"two frames", frame("{}") + frame("[1]"), V{"{}", "[1]"}},
      {"names in any case, other fields ignored, LF alone", "content-LENGTH:3\nContent-Type: x\n\nabc" + frame("d"),
       V{"abc", "d"}},
      {"spaces around the value", "Content-Length:   2 \t\r\n\r\nab", V{"ab"}},
      {"empty body", "Content-Length: 0\r\n\r\n" + frame("x"), V{"", "x"}},
      {"no colon", "garbage\r\n\r\n" + frame("a"), V{"!", "a"}},
      {"no length", "Content-Type: x\r\n\r\n" + frame("a"), V{"!", "a"}},
      {"length not digits", "Content-Length: 1x\r\n\r\n" + frame("a"), V{"!", "a"}},
      {"negative length", "Content-Length: -1\r\n\r\n" + frame("a"), V{"!", "a"}},
      {"length of 2^32", "Content-Length: 4294967296\r\n\r\n" + frame("a"), V{"!", "a"}},
      {"line over 8 KiB", long_line + frame("a"), V{"!", "a"}},
      {"unterminated line over 8 KiB", std::string(20000, 'z') + frame("a"), V{"!", "a"}},
      // The search starts after the faulty block's first byte, so a length
      // field later in the same block is where reading resumes.
      {"fault then a length in the same block", "bad line\r\nContent-Length: 1\r\n\r\nq", V{"!", "q"}},
      {"junk between frames", frame("a") + "\x01\xff junk " + frame("b"), V{"a", "!", "b"}},
      {"marker split across feeds", "oops\r\n" + std::string(100, '-') + frame("z"), V{"!", "z"}},
  };
  for (const FramingCase& c : cases) {
    // Single bytes cut through every field name and line ending, sevens cut at shifting places,
    // and the full size gives everything in one feed.
    for (size_t piece : {size_t{1}, size_t{7}, c.input.size()}) {
      EXPECT_EQ(events(c.input, piece), c.expected) << c.name << ", fed " << piece << " bytes at a time";
    }
  }
}

TEST(FrameParser, AHugeClaimIsNotAllocatedUpFront) {
  FrameParser parser;
  // This is 2^32 - 1, one less than the length that the table above expects to be a fault. With
  // three body bytes present, next() must report neither a frame nor a fault, and the parser must
  // still count the frame as begun.
  parser.feed("Content-Length: 4294967295\r\n\r\nabc");
  EXPECT_EQ(parser.next(), std::nullopt);
  EXPECT_TRUE(parser.holds_partial_frame());
}

}  // namespace
}  // namespace quelm::transport
