#pragma once
// The messages the server itself starts: warnings for the user and the
// registration of watched files.

#include <string>

#include "protocol/message.hpp"

namespace quelm::protocol {

// "window/logMessage" of type 2 (a warning) with the text.
Notification warning_log_message(std::string text);

// "client/registerCapability" with id "quelm-register-watched-files": Julia
// sources, project and manifest files and quelm.toml, anywhere below the
// workspace.
Request watched_files_registration();

}  // namespace quelm::protocol
