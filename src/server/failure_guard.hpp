#pragma once
// Runs one handler so that a broken invariant in it costs that one message,
// phase or task, not the server: the failure is logged and the caller goes on.

#include <exception>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace quelm::server {

inline constexpr std::string_view ANALYSIS_LOG_TARGET = "quelm::lsp::analysis_thread";

// The failure's text: the message of an exception that carries one, else
// "<non-string panic payload>".
std::string failure_text(const std::exception_ptr& failure);

// Runs `handler`; a failure is logged at error level as "analysis thread
// caught panic in {label}: {text}" and its text given back.
std::optional<std::string> run_guarded(std::string_view label, const std::function<void()>& handler);

}  // namespace quelm::server
