// The entry of every client request: its method, compared whole and byte
// for byte, picks its handler; any other method is answered -32601
// "unhandled method: {}" without a look at its parameters. The methods are
// those of the read-job kinds (their REQUEST lines), each routed to the
// handler its first kind names.

#include <array>
#include <string_view>
#include <utility>

#include <fmt/format.h>

#include "protocol/error_codes.hpp"
#include "server/handle_message.hpp"
#include "server/request_handlers.hpp"

namespace quelm::server {
namespace {

template <size_t I>
using KindAt = std::variant_alternative_t<I, ReadJob>;

// Whether no kind before the I-th carries its method.
template <size_t I>
constexpr bool first_of_its_method() {
  return []<size_t... J>(std::index_sequence<J...>) {
    return ((KindAt<J>::REQUEST.method != KindAt<I>::REQUEST.method) && ...);
  }
  (std::make_index_sequence<I>());
}

struct RequestRoute {
  std::string_view method;
  // None where an earlier kind routes the method.
  void (*handle)(LspState&, protocol::Request&) = nullptr;
};

template <size_t I>
constexpr RequestRoute route_of_kind() {
  if constexpr (first_of_its_method<I>()) {
    return {KindAt<I>::REQUEST.method,
            [](LspState& state, protocol::Request& request) { on_method(state, request, MethodOf<KindAt<I>>{}); }};
  } else {
    return {KindAt<I>::REQUEST.method};
  }
}

constexpr auto REQUEST_ROUTES = []<size_t... I>(std::index_sequence<I...>) {
  return std::array<RequestRoute, sizeof...(I)>{route_of_kind<I>()...};
}
(std::make_index_sequence<std::variant_size_v<ReadJob>>());

}  // namespace

void on_request(LspState& state, protocol::Request& request) {
  for (const RequestRoute& route : REQUEST_ROUTES) {
    if (route.handle != nullptr && route.method == request.method) {
      route.handle(state, request);
      return;
    }
  }
  state.send(protocol::error_response(request.id, protocol::METHOD_NOT_FOUND,
                                      fmt::format("unhandled method: {}", request.method)));
}

}  // namespace quelm::server
