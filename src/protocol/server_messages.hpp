#pragma once
// The messages the server itself starts: warnings for the user, the
// registration of watched files and the refresh requests.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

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

// "window/workDoneProgress/create" with id "quelm-progress-{number}" and
// the token "quelm/harvest/{number}".
Request work_done_progress_create(uint64_t number);
// "quelm/harvest/{number}".
std::string harvest_progress_token(uint64_t number);

// One work-done progress value; absent fields are left out of the message.
struct ProgressValue {
  enum class Kind : uint8_t { Begin, Report, End };
  Kind kind = Kind::Report;
  std::optional<std::string> title;  // begin only
  std::optional<bool> cancellable;   // begin and report
  std::optional<std::string> message;
  std::optional<uint32_t> percentage;  // begin and report
};

// "$/progress" with the token and the value.
Notification progress_notification(std::string_view token, const ProgressValue& value);

}  // namespace quelm::protocol
