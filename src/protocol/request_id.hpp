#pragma once
// A request id: an integer or a text, echoed back exactly as the peer sent it.

#include <cstdint>
#include <functional>
#include <string>
#include <variant>

namespace quelm::protocol {

struct RequestId {
  std::variant<int64_t, std::string> value;

  friend bool operator==(const RequestId&, const RequestId&) = default;
};

}  // namespace quelm::protocol

template <>
struct std::hash<quelm::protocol::RequestId> {
  size_t operator()(const quelm::protocol::RequestId& id) const noexcept {
    return std::hash<std::variant<int64_t, std::string>>{}(id.value);
  }
};
