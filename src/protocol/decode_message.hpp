#pragma once
// From the body of one framed message to a `Message`. Never throws: a body
// that is not JSON (bad syntax, bad UTF-8, nesting deeper than 512) fails
// with PARSE_ERROR, JSON that is no message (not an object, a batch, an id
// that is neither an integer nor a text) with INVALID_REQUEST. The peer is
// answered with that error and id null, and reading goes on.

#include <cstdint>
#include <string>
#include <string_view>

#include "common/result.hpp"
#include "protocol/message.hpp"

namespace quelm::protocol {

inline constexpr uint32_t MAX_JSON_NESTING = 512;

struct DecodeError {
  int32_t code = 0;
  std::string message;
};

Expected<Message, DecodeError> decode_message(std::string_view body);

}  // namespace quelm::protocol
