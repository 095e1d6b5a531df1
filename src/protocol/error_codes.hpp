#pragma once
// The JSON-RPC and protocol error codes the server answers with.

#include <cstdint>

namespace quelm::protocol {

inline constexpr int32_t PARSE_ERROR = -32700;
inline constexpr int32_t INVALID_REQUEST = -32600;
inline constexpr int32_t METHOD_NOT_FOUND = -32601;
inline constexpr int32_t INVALID_PARAMS = -32602;
inline constexpr int32_t INTERNAL_ERROR = -32603;
inline constexpr int32_t SERVER_NOT_INITIALIZED = -32002;
inline constexpr int32_t REQUEST_CANCELLED = -32800;
inline constexpr int32_t CONTENT_MODIFIED = -32801;
// A request that is valid but cannot be carried out; the message says why.
inline constexpr int32_t REQUEST_FAILED = -32803;

}  // namespace quelm::protocol
