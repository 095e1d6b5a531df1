/*
 * Renders a request id for display: a number as digits, a text as a quoted JSON string, so 7 and
 * "7" stay distinguishable.
 */
#include "protocol/request_id.hpp"

#include <nlohmann/json.hpp>

namespace quelm::protocol {

std::string display_request_id(const RequestId& id) {
  if (const int64_t* number = std::get_if<int64_t>(&id.value)) return std::to_string(*number);
  return nlohmann::json(std::get<std::string>(id.value)).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

}  // namespace quelm::protocol
