/*
 * Formats log records and writes them to standard error, and holds the one logger state of the
 * process. init_from_env turns the environment into a filter and a style and passes both to init,
 * which fills g_logger and then raises g_initialized. Callers ask enabled first: write_record does
 * not consult the filter, it only builds the line and writes it under a mutex.
 */
#include "log/log.hpp"

#include <unistd.h>

#include <atomic>
#include <ctime>
#include <mutex>

#include "common/invariant.hpp"
#include "common/system.hpp"

namespace quelm::log {
namespace {

struct Logger {
  LogFilter filter;
  bool color = false;
};

// Set once before any thread but the main one runs; read freely afterwards.
Logger g_logger;
// Stored with release once g_logger is filled and loaded with acquire before g_logger is read, so
// a thread that sees true also sees the finished filter and colour flag.
std::atomic<bool> g_initialized{false};
std::mutex g_write_mutex;

std::string_view level_color(Level level) {
  switch (level) {
    case Level::Error: return "\x1b[31m";
    case Level::Warn: return "\x1b[33m";
    case Level::Info: return "\x1b[32m";
    case Level::Debug: return "\x1b[34m";
    case Level::Trace: return "\x1b[36m";
    case Level::Off: break;
  }
  return "";
}

std::string utc_timestamp() {
  std::time_t now = std::time(nullptr);
  std::tm parts{};
  ::gmtime_r(&now, &parts);
  char buffer[32];
  size_t n = std::strftime(buffer, sizeof buffer, "%Y-%m-%dT%H:%M:%SZ", &parts);
  return std::string(buffer, n);
}

// One write may take only part of the text, so the loop drops what was accepted and continues with
// the rest.
void write_stderr(std::string_view text) {
  while (!text.empty()) {
    ssize_t n = ::write(STDERR_FILENO, text.data(), text.size());
    if (n <= 0) return;  // nowhere left to report a failing log write
    text.remove_prefix(static_cast<size_t>(n));
  }
}

bool style_colors(LogStyle style) {
  switch (style) {
    case LogStyle::Always: return true;
    case LogStyle::Never: return false;
    case LogStyle::Auto: {
      // Only Auto looks at NO_COLOR; Always colours even when it is set.
      const char* no_color = env_value("NO_COLOR");
      return is_terminal(STDERR_FILENO) && no_color == nullptr;
    }
  }
  return false;
}

}  // namespace

void init(LogFilter filter, LogStyle style) {
  if (g_initialized.load(std::memory_order_acquire)) invariant_failed("the logger is initialised twice");
  g_logger.filter = std::move(filter);
  g_logger.color = style_colors(style);
  g_initialized.store(true, std::memory_order_release);
}

void init_from_env() {
  LogFilter filter;
  if (const char* spec = env_value("QUELM_LOG"); spec && *spec) {
    ParsedLogFilter parsed = parse_log_filter(spec);
    // The filter is not installed yet, so these warnings go straight to standard error and no
    // level can hide them.
    for (const std::string& part : parsed.invalid)
      write_stderr(fmt::format("warning: ignoring invalid QUELM_LOG directive '{}'\n", part));
    filter = std::move(parsed.filter);
  }
  LogStyle style = LogStyle::Auto;
  if (const char* value = env_value("QUELM_LOG_STYLE"); value && *value) {
    std::string_view name = value;
    if (name == "always") {
      style = LogStyle::Always;
    } else if (name == "never") {
      style = LogStyle::Never;
    } else if (name != "auto") {
      write_stderr(
          fmt::format("warning: ignoring invalid QUELM_LOG_STYLE '{}' (expected auto, always or never)\n", name));
    }
  }
  init(std::move(filter), style);
}

bool enabled(Level level, std::string_view target) {
  // Off is the lowest value and would pass the comparison by itself, so it is excluded by name.
  if (!g_initialized.load(std::memory_order_acquire)) return level != Level::Off && level <= Level::Error;
  return g_logger.filter.enabled(level, target);
}

std::string format_record(Level level, std::string_view target, std::string_view message, bool color,
                          std::string_view timestamp) {
  std::string_view label = level_label(level);
  // Padded before colouring, because the escape bytes would count towards the width of five:
  // "WARN" gains one space and lines up with "ERROR".
  std::string padded = fmt::format("{:<5}", label);
  if (color) padded = fmt::format("{}{}\x1b[0m", level_color(level), padded);
  return fmt::format("[{} {} {}] {}", timestamp, padded, target, message);
}

void write_record(Level level, std::string_view target, std::string_view message) {
  bool color = g_initialized.load(std::memory_order_acquire) && g_logger.color;
  std::string line = format_record(level, target, message, color, utc_timestamp());
  line += '\n';
  // The line, with its break, is complete before the lock is taken, so the lock covers just the
  // writing and the pieces of two records cannot mix.
  std::lock_guard lock(g_write_mutex);
  write_stderr(line);
}

}  // namespace quelm::log
