#pragma once
// The levelled logger: records with a level and a module-path target such as
// `quelm::lsp::server`, written to standard error one line each:
//
//   [2025-01-31T12:00:00Z ERROR quelm::lsp::server] message
//
// It is initialised once at start-up from QUELM_LOG (the filter, see
// log_filter.hpp; default errors only) and QUELM_LOG_STYLE (`auto`, colour
// when standard error is a terminal and NO_COLOR is unset; `always`;
// `never`). Before that, errors pass uncoloured. Records may come from any
// thread; each is written whole.

#include <string_view>
#include <utility>

#include <fmt/format.h>

#include "log/log_filter.hpp"

namespace quelm::log {

enum class LogStyle : uint8_t { Auto, Always, Never };

// Reads the two variables and installs the logger; warns on standard error
// about parts it cannot read. A second initialisation is a broken invariant.
void init_from_env();
void init(LogFilter filter, LogStyle style);

bool enabled(Level level, std::string_view target);
void write_record(Level level, std::string_view target, std::string_view message);

template <class... Args>
void record(Level level, std::string_view target, fmt::format_string<Args...> format, Args&&... args) {
  if (enabled(level, target)) write_record(level, target, fmt::format(format, std::forward<Args>(args)...));
}

template <class... Args>
void error(std::string_view target, fmt::format_string<Args...> format, Args&&... args) {
  record(Level::Error, target, format, std::forward<Args>(args)...);
}
template <class... Args>
void warn(std::string_view target, fmt::format_string<Args...> format, Args&&... args) {
  record(Level::Warn, target, format, std::forward<Args>(args)...);
}
template <class... Args>
void info(std::string_view target, fmt::format_string<Args...> format, Args&&... args) {
  record(Level::Info, target, format, std::forward<Args>(args)...);
}
template <class... Args>
void debug(std::string_view target, fmt::format_string<Args...> format, Args&&... args) {
  record(Level::Debug, target, format, std::forward<Args>(args)...);
}
template <class... Args>
void trace(std::string_view target, fmt::format_string<Args...> format, Args&&... args) {
  record(Level::Trace, target, format, std::forward<Args>(args)...);
}

// The line a record is written as, without the line break.
std::string format_record(Level level, std::string_view target, std::string_view message, bool color,
                          std::string_view timestamp);

}  // namespace quelm::log
