#pragma once
// From the body of one framed message to a `Message`. Never throws: a body
// that is not JSON (bad syntax, bad UTF-8, nesting deeper than 512) fails
// with PARSE_ERROR, JSON that is no message (not an object, a batch, an id
// that is neither an integer nor a text, a method that is no text) with
// INVALID_REQUEST. The peer is answered with that error and the body's id
// when it could be read (a request whose method is no text), else id null,
// and reading goes on. Params are not judged here: a request whose params
// are a number or a text reaches its method, whose decoder answers -32602.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "common/result.hpp"
#include "protocol/message.hpp"

namespace quelm::protocol {

inline constexpr uint32_t MAX_JSON_NESTING = 512;

struct DecodeError {
  int32_t code = 0;
  std::string message;
  // The id to answer with; none: null.
  std::optional<RequestId> id;
};

Expected<Message, DecodeError> decode_message(std::string_view body);

}  // namespace quelm::protocol
