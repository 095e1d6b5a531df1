#include "protocol/server_messages.hpp"

#include <string>
#include <utility>

namespace quelm::protocol {

using nlohmann::json;

Notification warning_log_message(std::string text) {
  return Notification{"window/logMessage", {{"type", 2}, {"message", std::move(text)}}};
}

Request watched_files_registration() {
  json watchers = json::array();
  for (const char* glob : {"**/*.jl", "**/Project.toml", "**/JuliaProject.toml", "**/Manifest.toml",
                           "**/JuliaManifest.toml", "**/Manifest-v*.toml", "**/quelm.toml"}) {
    watchers.push_back({{"globPattern", glob}});
  }
  json registration = {{"id", "quelm-watched-files"},
                       {"method", "workspace/didChangeWatchedFiles"},
                       {"registerOptions", {{"watchers", std::move(watchers)}}}};
  return Request{RequestId{std::string("quelm-register-watched-files")}, "client/registerCapability",
                 {{"registrations", json::array({std::move(registration)})}}};
}

Request diagnostic_refresh_request(uint64_t number) {
  return Request{RequestId{"quelm-diagnostic-refresh-" + std::to_string(number)}, "workspace/diagnostic/refresh",
                 nullptr};
}

Request inlay_hint_refresh_request(uint64_t number) {
  return Request{RequestId{"quelm-inlay-hint-refresh-" + std::to_string(number)}, "workspace/inlayHint/refresh",
                 nullptr};
}

}  // namespace quelm::protocol
