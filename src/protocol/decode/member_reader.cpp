/*
 * Reads typed members out of request JSON so that a decoder need not check after each read. The
 * typed reads go through `member`, which gives nullptr once a failure is stored or the parent is
 * null, so calls can be nested and a failure passes through them as empty values. The state they
 * share is `error_`. An empty value may also be what the client sent, so a caller learns of a
 * failure only from `failed` or `finish`.
 */
#include "protocol/decode/member_reader.hpp"

#include <limits>

#include "protocol/json_read.hpp"
#include "protocol/request_params.hpp"

namespace quelm::protocol {

using nlohmann::json;

const json* MemberReader::params(const json& params) {
  if (params.is_object()) return &params;
  fail(wrong_type("params", "an object", params));
  return nullptr;
}

// A later message is dropped, so the reported one names the member that went wrong first in
// reading order.
void MemberReader::fail(std::string why) {
  if (!error_) error_ = std::move(why);
}

// The pointer given leads into `parent` and is good only as long as that JSON lives unchanged.
const json* MemberReader::member(const json* parent, std::string_view key, bool required) {
  if (parent == nullptr || failed()) return nullptr;
  auto found = parent->find(key);
  if (found != parent->end() && !found->is_null()) return &*found;
  if (required) fail(fmt::format("{}: missing", key));
  return nullptr;
}

const json* MemberReader::object(const json* parent, std::string_view key, bool required) {
  const json* value = member(parent, key, required);
  // A nullptr passes through without a message: the member is optional and absent, or the failure
  // is already stored.
  if (value == nullptr || value->is_object()) return value;
  fail(wrong_type(key, "an object", *value));
  return nullptr;
}

const json* MemberReader::array(const json* parent, std::string_view key, bool required) {
  const json* value = member(parent, key, required);
  if (value == nullptr || value->is_array()) return value;
  fail(wrong_type(key, "an array", *value));
  return nullptr;
}

std::optional<std::string> MemberReader::optional_string(const json* parent, std::string_view key) {
  const json* value = member(parent, key, false);
  if (value == nullptr) return std::nullopt;
  if (value->is_string()) return value->get<std::string>();
  fail(wrong_type(key, "a string", *value));
  return std::nullopt;
}

std::string MemberReader::string(const json* parent, std::string_view key) {
  // This look-up only records a missing member; a value of the wrong type is caught by the
  // optional read below.
  if (member(parent, key, true) == nullptr) return {};
  return optional_string(parent, key).value_or(std::string());
}

std::optional<bool> MemberReader::optional_boolean(const json* parent, std::string_view key) {
  const json* value = member(parent, key, false);
  if (value == nullptr) return std::nullopt;
  if (value->is_boolean()) return value->get<bool>();
  fail(wrong_type(key, "a boolean", *value));
  return std::nullopt;
}

bool MemberReader::boolean(const json* parent, std::string_view key) {
  if (member(parent, key, true) == nullptr) return false;
  return optional_boolean(parent, key).value_or(false);
}

std::optional<int64_t> MemberReader::optional_integer(const json* parent, std::string_view key) {
  // Returning here for a null parent keeps the dereference below valid.
  if (member(parent, key, false) == nullptr) return std::nullopt;
  Result<std::optional<int64_t>> read = integer_field(*parent, key);
  if (read) return *read;
  fail(std::move(read.error()));
  return std::nullopt;
}

int64_t MemberReader::integer(const json* parent, std::string_view key) {
  if (member(parent, key, true) == nullptr) return 0;
  return optional_integer(parent, key).value_or(0);
}

uint32_t MemberReader::unsigned32(const json* parent, std::string_view key) {
  // After a failure this is 0, which is in range and adds no message. 4294967295 is the largest
  // value accepted; -1 and 4294967296 fail.
  int64_t value = integer(parent, key);
  if (value >= 0 && value <= std::numeric_limits<uint32_t>::max()) return static_cast<uint32_t>(value);
  fail(fmt::format("{}: {} is out of range", key, value));
  return 0;
}

std::string MemberReader::document_uri(const json* parent, std::string_view key) {
  std::string uri = string(parent, key);
  // After a failure `uri` is empty and stands for nothing the client sent, so it is not judged.
  if (!failed() && !acceptable_document_uri(uri)) fail(fmt::format("{}: not a URI", key));
  return uri;
}

std::string MemberReader::text_document_uri(const json* params) {
  return document_uri(object(params, "textDocument"), "uri");
}

LspPosition MemberReader::position_value(const json& value, std::string_view key) {
  if (!value.is_object()) {
    fail(wrong_type(key, "an object", value));
    return {};
  }
  // Braced initialisers run left to right, so a bad "line" is reported before a bad "character".
  return LspPosition{unsigned32(&value, "line"), unsigned32(&value, "character")};
}

LspPosition MemberReader::position(const json* parent, std::string_view key) {
  const json* value = object(parent, key);
  if (value == nullptr) return {};
  return position_value(*value, key);
}

LspRange MemberReader::range(const json* parent, std::string_view key) {
  const json* value = object(parent, key);
  // `value` may be nullptr here; both reads then give zero positions and add no message.
  LspPosition start = position(value, "start");
  return LspRange{start, position(value, "end")};
}

void MemberReader::progress_tokens(const json* params) {
  for (std::string_view key : {"workDoneToken", "partialResultToken"}) {
    const json* token = member(params, key, false);
    if (token != nullptr && !token->is_string() && !token->is_number_integer())
      fail(wrong_type(key, "an integer or a string", *token));
  }
}

}  // namespace quelm::protocol
