/*
 * Runs a handler, turning whatever it throws into a log line and a returned text.
 */
#include "server/failure_guard.hpp"

#include <optional>

#include "log/log.hpp"

namespace quelm::server {

// The pointer must hold an exception; rethrowing it is how its type and message are reached.
std::string failure_text(const std::exception_ptr& failure) {
  try {
    std::rethrow_exception(failure);
  } catch (const std::exception& error) {
    return error.what();
  } catch (...) {
    return "<non-string panic payload>";
  }
}

std::optional<std::string> run_guarded(std::string_view label, const std::function<void()>& handler) {
  try {
    handler();
    return std::nullopt;
  } catch (...) {
    std::string text = failure_text(std::current_exception());
    log::error(ANALYSIS_LOG_TARGET, "analysis thread caught panic in {}: {}", label, text);
    return text;
  }
}

}  // namespace quelm::server
