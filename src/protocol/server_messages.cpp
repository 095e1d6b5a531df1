/*
 * Builds the notifications and requests that the server sends unasked, as plain values with
 * nothing sent or remembered here. The numbers that keep request ids apart come from the caller.
 * For progress, the token of the create request must be the one given to the later notifications,
 * which the client matches by it.
 */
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
  return Request{RequestId{std::string("quelm-register-watched-files")},
                 "client/registerCapability",
                 {{"registrations", json::array({std::move(registration)})}}};
}

// The prefix differs per kind of request, so number 3 here and number 3 of an inlay hint refresh
// give distinct ids; within one kind the caller must not repeat a number still awaiting its reply.
Request diagnostic_refresh_request(uint64_t number) {
  return Request{RequestId{"quelm-diagnostic-refresh-" + std::to_string(number)}, "workspace/diagnostic/refresh",
                 nullptr};
}

Request inlay_hint_refresh_request(uint64_t number) {
  return Request{RequestId{"quelm-inlay-hint-refresh-" + std::to_string(number)}, "workspace/inlayHint/refresh",
                 nullptr};
}

std::string harvest_progress_token(uint64_t number) { return "quelm/harvest/" + std::to_string(number); }

// Id and token are separate texts from the same number: 4 gives id "quelm-progress-4" and token
// "quelm/harvest/4".
Request work_done_progress_create(uint64_t number) {
  return Request{RequestId{"quelm-progress-" + std::to_string(number)},
                 "window/workDoneProgress/create",
                 {{"token", harvest_progress_token(number)}}};
}

namespace {

const char* progress_kind_name(ProgressValue::Kind kind) {
  switch (kind) {
    case ProgressValue::Kind::Begin: return "begin";
    case ProgressValue::Kind::Report: return "report";
    case ProgressValue::Kind::End: return "end";
  }
  // Reached only by a value outside the enumerators; it gives the function a result on every path.
  return "report";
}

}  // namespace

Notification progress_notification(std::string_view token, const ProgressValue& value) {
  json body = {{"kind", progress_kind_name(value.kind)}};
  // These tests ask whether a field is present, not whether it is true or nonzero, so cancellable
  // false and percentage 0 are still written. Whether a field suits the kind is not checked; that
  // is up to the caller.
  if (value.title) body["title"] = *value.title;
  if (value.cancellable) body["cancellable"] = *value.cancellable;
  if (value.message) body["message"] = *value.message;
  if (value.percentage) body["percentage"] = *value.percentage;
  return Notification{"$/progress", {{"token", std::string(token)}, {"value", std::move(body)}}};
}

}  // namespace quelm::protocol
