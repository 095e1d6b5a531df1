#pragma once
// The messages the server itself starts: warnings for the user, the
// registration of watched files and the refresh requests.

#include <cstdint>
#include <string>

#include "protocol/message.hpp"

namespace quelm::protocol {

// "window/logMessage" of type 2 (a warning) with the text.
Notification warning_log_message(std::string text);

// "client/registerCapability" with id "quelm-register-watched-files": Julia
// sources, project and manifest files and quelm.toml, anywhere below the
// workspace.
Request watched_files_registration();

// "workspace/diagnostic/refresh" and "workspace/inlayHint/refresh", without
// parameters, with ids "quelm-diagnostic-refresh-{number}" and
// "quelm-inlay-hint-refresh-{number}".
Request diagnostic_refresh_request(uint64_t number);
Request inlay_hint_refresh_request(uint64_t number);

}  // namespace quelm::protocol
