/*
 * Builds responses and encodes messages as compact JSON text. Requests, notifications and errors
 * are assembled as JSON values and dumped; a success is put together as text around its result,
 * which may be a JSON value or text written beforehand. An error, when set, takes precedence over
 * either form of result. The debug form starts from the same encoding and shortens it.
 */
#include "protocol/message.hpp"

#include <utility>

namespace quelm::protocol {
namespace {

using nlohmann::json;

json id_json(const std::optional<RequestId>& id) {
  // No id becomes JSON null, and the member is still written in the response.
  if (!id) return nullptr;
  if (const int64_t* number = std::get_if<int64_t>(&id->value)) return *number;
  return std::get<std::string>(id->value);
}

json message_json(const Request& request) {
  json out = {{"jsonrpc", "2.0"}, {"id", id_json(request.id)}, {"method", request.method}};
  // Null stands for absent parameters, so the member is left out and never sent as null.
  if (!request.params.is_null()) out["params"] = request.params;
  return out;
}

json message_json(const Notification& notification) {
  json out = {{"jsonrpc", "2.0"}, {"method", notification.method}};
  if (!notification.params.is_null()) out["params"] = notification.params;
  return out;
}

// Dereferences the error without a test, so the caller must have seen that it is set.
json error_message_json(const Response& response) {
  json out = {{"jsonrpc", "2.0"}, {"id", id_json(response.id)}};
  json error = {{"code", response.error->code}, {"message", response.error->message}};
  if (response.error->data) error["data"] = *response.error->data;
  out["error"] = std::move(error);
  return out;
}

// The library's default handler throws on bytes that are not valid UTF-8; this one writes a
// replacement character for them.
std::string dump_replacing(const json& value) { return value.dump(-1, ' ', false, json::error_handler_t::replace); }

std::string encode_json(const Request& request) { return dump_replacing(message_json(request)); }
std::string encode_json(const Notification& notification) { return dump_replacing(message_json(notification)); }

// A success is written around its result, in the keys' sorted order as
// the JSON values write them, so a large result is never copied.
std::string encode_json(const Response& response) {
  if (response.error) return dump_replacing(error_message_json(response));
  std::string out = R"({"id":)";
  out += dump_replacing(id_json(response.id));
  out += R"(,"jsonrpc":"2.0","result":)";
  // The prepared text is spliced in unparsed, so malformed text would spoil the whole message. An
  // empty text selects the JSON value; a null one for id 7 gives
  // {"id":7,"jsonrpc":"2.0","result":null}.
  out += response.result_text.empty() ? dump_replacing(response.result) : response.result_text;
  out += '}';
  return out;
}

}  // namespace

Response success_response(RequestId id, nlohmann::json result) {
  return Response{std::move(id), std::move(result), {}, std::nullopt};
}

Response success_response_text(RequestId id, std::string result_text) {
  return Response{std::move(id), nullptr, std::move(result_text), std::nullopt};
}

nlohmann::json response_result(const Response& response) {
  if (response.result_text.empty()) return response.result;
  // Throws if the text is not valid JSON, which is why the builder of such a response has to
  // supply valid text.
  return json::parse(response.result_text);
}

Response error_response(std::optional<RequestId> id, int32_t code, std::string message) {
  return Response{std::move(id), nullptr, {}, ResponseError{code, std::move(message), std::nullopt}};
}

std::string encode_message(const Message& message) {
  return std::visit([](const auto& m) { return encode_json(m); }, message);
}

std::string debug_message(const Message& message) {
  static constexpr size_t LIMIT = 400;
  std::string text = encode_message(message);
  if (text.size() > LIMIT) {
    // The text is longer than the limit, so the byte at this index exists. The loop steps back
    // over UTF-8 continuation bytes to avoid splitting a character: when a two-byte character
    // fills bytes 399 and 400, the cut moves to 399 and the character is dropped whole.
    size_t cut = LIMIT;
    while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;
    text.resize(cut);
    text += "...";
  }
  const char* kind = std::holds_alternative<Request>(message)        ? "request"
                     : std::holds_alternative<Notification>(message) ? "notification"
                                                                     : "response";
  return std::string(kind) + " " + text;
}

}  // namespace quelm::protocol
