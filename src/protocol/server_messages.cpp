#include "protocol/server_messages.hpp"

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

}  // namespace quelm::protocol
