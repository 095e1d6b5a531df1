#pragma once
// Reads the members of request parameters and keeps the first failure, so a
// decoder reads like the structure it decodes: after a failure every read
// gives an empty value and `finish` gives the failure. An absent member and a
// null one are both absent.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "common/result.hpp"
#include "protocol/lsp_position.hpp"

namespace quelm::protocol {

class MemberReader {
 public:
  // The parameters themselves, which must be an object.
  const nlohmann::json* params(const nlohmann::json& params);

  // A member that must be an object (or an array); nullptr when an optional
  // one is absent or after a failure.
  const nlohmann::json* object(const nlohmann::json* parent, std::string_view key, bool required = true);
  const nlohmann::json* array(const nlohmann::json* parent, std::string_view key, bool required = true);

  std::string string(const nlohmann::json* parent, std::string_view key);
  std::optional<std::string> optional_string(const nlohmann::json* parent, std::string_view key);
  bool boolean(const nlohmann::json* parent, std::string_view key);
  std::optional<bool> optional_boolean(const nlohmann::json* parent, std::string_view key);
  int64_t integer(const nlohmann::json* parent, std::string_view key);
  std::optional<int64_t> optional_integer(const nlohmann::json* parent, std::string_view key);
  uint32_t unsigned32(const nlohmann::json* parent, std::string_view key);

  // A text with a scheme and only complete percent escapes.
  std::string document_uri(const nlohmann::json* parent, std::string_view key);
  // "textDocument"."uri".
  std::string text_document_uri(const nlohmann::json* params);
  LspPosition position(const nlohmann::json* parent, std::string_view key);
  LspPosition position_value(const nlohmann::json& value, std::string_view key);
  LspRange range(const nlohmann::json* parent, std::string_view key);
  // "workDoneToken" and "partialResultToken": integers or texts when present.
  void progress_tokens(const nlohmann::json* params);

  void fail(std::string why);
  bool failed() const { return error_.has_value(); }

  template <class T>
  Result<T> finish(T value) {
    if (error_) return failure(std::move(*error_));
    return value;
  }

 private:
  // The member's value when present and not null; nullptr otherwise, a
  // failure when `required`.
  const nlohmann::json* member(const nlohmann::json* parent, std::string_view key, bool required);

  std::optional<std::string> error_;
};

}  // namespace quelm::protocol
