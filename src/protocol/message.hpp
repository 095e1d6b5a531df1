#pragma once
// The messages of the protocol: requests, notifications and responses, and
// their encoding as JSON text. Parameters and results are JSON values; the
// structures built from them live beside their decoders in this library.
//
// Only this library touches JSON inside the language server: the transport
// moves `Message` values, the server reads the structures decoded here.

#include <cstdint>
#include <optional>
#include <string>
#include <variant>

#include <nlohmann/json.hpp>

#include "protocol/request_id.hpp"

namespace quelm::protocol {

struct Request {
  RequestId id;
  std::string method;
  nlohmann::json params;  // null when absent
};

struct Notification {
  std::string method;
  nlohmann::json params;  // null when absent
};

struct ResponseError {
  int32_t code = 0;
  std::string message;
  std::optional<nlohmann::json> data;
};

struct Response {
  // None answers a message whose id could not be read (written as null).
  std::optional<RequestId> id;
  nlohmann::json result;  // written, null included, when there is no error
  // When not empty, the result already written as JSON text (a large list
  // built straight to text): written in place of `result`.
  std::string result_text;
  std::optional<ResponseError> error;
};

using Message = std::variant<Request, Response, Notification>;

Response success_response(RequestId id, nlohmann::json result);
// `result_text` is valid JSON text.
Response success_response_text(RequestId id, std::string result_text);
// The result as a JSON value, read back from its text when it has one.
nlohmann::json response_result(const Response& response);
Response error_response(std::optional<RequestId> id, int32_t code, std::string message);

// The JSON-RPC object of the message as compact text. Bytes that are not
// valid UTF-8 (in a path, say) are written as U+FFFD, so the text is always
// valid JSON.
std::string encode_message(const Message& message);

// A short form for logs and error texts: the kind, the method or id, and the
// JSON, cut after a few hundred bytes.
std::string debug_message(const Message& message);

}  // namespace quelm::protocol
