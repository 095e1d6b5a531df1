/*
 * Turns the text of one message into a request, a notification or a response. The nesting check
 * runs on the raw text first, then the parser, and `read_message` sorts the parsed object by which
 * of "method" and "id" it has. Each step returns its failure as a `DecodeError`, so the first one
 * ends the decoding. The parsed value belongs to `decode_message`, which lets the readers move
 * large members out of it instead of copying them.
 */
#include "protocol/decode_message.hpp"

#include <limits>

#include "protocol/error_codes.hpp"

namespace quelm::protocol {
namespace {

using nlohmann::json;

// Whether brackets nest deeper than `limit` outside strings. Checked before
// parsing, so that no deep value is ever built (copies and dumps recurse).
bool nests_deeper_than(std::string_view body, uint32_t limit) {
  uint32_t depth = 0;
  bool in_string = false;
  for (size_t i = 0; i < body.size(); ++i) {
    char c = body[i];
    if (in_string) {
      if (c == '\\') {
        // Skips the escaped character, so an escaped quote does not end the string: in "a\"[" the
        // bracket is still text and is not counted.
        ++i;
      } else if (c == '"') {
        in_string = false;
      }
    } else if (c == '"') {
      in_string = true;
    } else if (c == '[' || c == '{') {
      // With a limit of 2, "[[" passes and a third opening bracket returns at once, without
      // reading the rest.
      if (++depth > limit) return true;
    } else if ((c == ']' || c == '}') && depth > 0) {
      // The test on `depth` keeps a stray closing bracket from wrapping the unsigned count.
      // Brackets of the wrong kind are not noticed here; the parser refuses them.
      --depth;
    }
  }
  return false;
}

// A body that is no JSON has no id to answer with.
std::unexpected<DecodeError> unparsed(std::string why) {
  return std::unexpected(DecodeError{PARSE_ERROR, "invalid JSON: " + std::move(why), std::nullopt});
}

std::unexpected<DecodeError> invalid(std::string why, std::optional<RequestId> id = std::nullopt) {
  return std::unexpected(DecodeError{INVALID_REQUEST, "invalid message: " + std::move(why), std::move(id)});
}

std::optional<RequestId> read_id(const json& id) {
  if (id.is_string()) return RequestId{id.get<std::string>()};
  // Tested before the general integer case, which is also true for unsigned values.
  // 9223372036854775807 is the largest id kept; one more would turn negative in the cast, so it
  // gives no id. A number with a fraction matches neither case.
  if (id.is_number_unsigned()) {
    uint64_t value = id.get<uint64_t>();
    if (value > static_cast<uint64_t>(std::numeric_limits<int64_t>::max())) return std::nullopt;
    return RequestId{static_cast<int64_t>(value)};
  }
  if (id.is_number_integer()) return RequestId{id.get<int64_t>()};
  return std::nullopt;
}

Expected<ResponseError, DecodeError> read_response_error(const json& error) {
  if (!error.is_object()) return invalid("the error is not an object");
  auto code = error.find("code");
  auto message = error.find("message");
  if (code == error.end() || !code->is_number_integer()) return invalid("the error has no integer code");
  if (message == error.end() || !message->is_string()) return invalid("the error has no message");
  int64_t code_value = code->is_number_unsigned() ? -1 : code->get<int64_t>();
  if (code_value < std::numeric_limits<int32_t>::min() || code_value > std::numeric_limits<int32_t>::max()) {
    return invalid("the error code is out of range");
  }
  ResponseError out{static_cast<int32_t>(code_value), message->get<std::string>(), std::nullopt};
  // "data" may be any value, and a null one is kept as present.
  if (auto data = error.find("data"); data != error.end()) out.data = *data;
  return out;
}

Expected<Message, DecodeError> read_response(json& object, std::optional<RequestId> id) {
  Response response{std::move(id), nullptr, {}, std::nullopt};
  // "error" is looked up first, so a body with both members is read as a failure and its "result"
  // is ignored.
  if (auto error = object.find("error"); error != object.end()) {
    Expected<ResponseError, DecodeError> read = read_response_error(*error);
    if (!read) return std::unexpected(read.error());
    response.error = std::move(*read);
  } else if (auto result = object.find("result"); result != object.end()) {
    response.result = std::move(*result);
  } else {
    return invalid("no method, result or error");
  }
  return Message{std::move(response)};
}

Expected<Message, DecodeError> read_message(json& object) {
  if (object.is_array()) return invalid("batches are not supported");
  if (!object.is_object()) return invalid("not a JSON object");
  std::optional<RequestId> id;
  auto id_field = object.find("id");
  // `has_id` and `id` differ for a null id. With a method, an absent id makes a notification and a
  // null one is refused; without a method, a null id is accepted as a response that names no
  // request.
  bool has_id = id_field != object.end();
  if (has_id && !id_field->is_null()) {
    id = read_id(*id_field);
    if (!id) return invalid("the id is neither an integer nor a string");
  }
  auto method = object.find("method");
  if (method == object.end()) {
    if (!has_id) return invalid("no method and no id");
    return read_response(object, std::move(id));
  }
  if (!method->is_string()) return invalid("the method is not a string", std::move(id));
  // Params of any other kind (a number, a text) are kept: the method's
  // decoder refuses them, so a request is answered with its own id.
  json params = nullptr;
  // Only the value is moved out; the member itself stays in the object, so the `method` iterator
  // is still good below.
  if (auto found = object.find("params"); found != object.end()) params = std::move(*found);
  if (!has_id) return Message{Notification{method->get<std::string>(), std::move(params)}};
  if (!id) return invalid("a request's id must not be null");
  return Message{Request{std::move(*id), method->get<std::string>(), std::move(params)}};
}

}  // namespace

Expected<Message, DecodeError> decode_message(std::string_view body) {
  // This must come before the parse, which would otherwise build the deep value that the limit is
  // there to prevent.
  if (nests_deeper_than(body, MAX_JSON_NESTING)) {
    return unparsed(fmt::format("nested deeper than {}", MAX_JSON_NESTING));
  }
  json value;
  // The parser reports bad input by throwing; the catch turns that into an error value for the
  // caller.
  try {
    value = json::parse(body);
  } catch (const json::exception& error) {
    return unparsed(error.what());
  }
  return read_message(value);
}

}  // namespace quelm::protocol
