/*
 * Turns begin, report and end calls into messages that share one token per sequence. The begin
 * call takes the number and keeps it in the reporter, so later calls find the same token without
 * the caller passing it. The active flag gates reports and the end, so a second end sends nothing.
 */
#include "server/analysis/progress.hpp"

#include <utility>

namespace quelm::server {

using protocol::ProgressValue;

void begin_progress(ProgressReporter& reporter, std::string message) {
  if (!reporter.sender) return;
  // The first sequence gets number 0, and next_number is already 1 when its messages go out.
  uint64_t number = reporter.next_number++;
  reporter.active = true;
  reporter.current_number = number;
  (void)reporter.sender->send(protocol::work_done_progress_create(number));
  ProgressValue begin{ProgressValue::Kind::Begin, std::string(PROGRESS_TITLE), std::nullopt, std::move(message),
                      std::nullopt};
  report_progress(reporter, protocol::harvest_progress_token(number), begin);
}

void report_progress(const ProgressReporter& reporter, std::string_view token, const ProgressValue& value) {
  if (reporter.sender) (void)reporter.sender->send(protocol::progress_notification(token, value));
}

void report_open_progress(const ProgressReporter& reporter, std::string message) {
  if (!reporter.active) return;
  ProgressValue report{ProgressValue::Kind::Report, std::nullopt, std::nullopt, std::move(message), std::nullopt};
  report_progress(reporter, protocol::harvest_progress_token(reporter.current_number), report);
}

void end_progress(ProgressReporter& reporter, std::string message) {
  if (!reporter.active) return;
  reporter.active = false;
  ProgressValue end{ProgressValue::Kind::End, std::nullopt, std::nullopt, std::move(message), std::nullopt};
  report_progress(reporter, protocol::harvest_progress_token(reporter.current_number), end);
}

}  // namespace quelm::server
