#pragma once
// Work-done progress of the index loader, straight to the transport's
// writer. Each sequence gets the next number n: the request
// "window/workDoneProgress/create" (id "quelm-progress-n", token
// "quelm/harvest/n") is sent without waiting for its answer, then the begin
// report, any reports, and the end report on that token. Without a sender
// (the client does not support progress) every call does nothing.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "common/channel.hpp"
#include "protocol/message.hpp"
#include "protocol/server_messages.hpp"

namespace quelm::server {

inline constexpr std::string_view PROGRESS_TITLE = "Indexing Julia environment";

struct ProgressReporter {
  std::optional<Sender<protocol::Message>> sender;
  uint64_t next_number = 0;
  bool active = false;
  uint64_t current_number = 0;
};

// Opens a sequence whose begin report carries `message`.
void begin_progress(ProgressReporter& reporter, std::string message);
// One "$/progress" on `token`; a failed send (the transport is gone) is ignored.
void report_progress(const ProgressReporter& reporter, std::string_view token, const protocol::ProgressValue& value);
// A report with `message` on the open sequence; nothing when none is open.
void report_open_progress(const ProgressReporter& reporter, std::string message);
// Closes the open sequence with `message`; nothing when none is open.
void end_progress(ProgressReporter& reporter, std::string message);

}  // namespace quelm::server
