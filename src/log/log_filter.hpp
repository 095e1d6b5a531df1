#pragma once
// The filter of the levelled logger, read from QUELM_LOG.
//
// Syntax: comma-separated directives, each `LEVEL`, `TARGET=LEVEL` or a bare
// `TARGET` (everything of that target). Levels are off, error, warn, info,
// debug and trace, in any case. A target names a module path such as
// `quelm::lsp` and covers the paths below it (`quelm::lsp::server`); the
// longest matching target decides. Without a bare level, records of other
// targets pass at the default, errors only.
//
//   QUELM_LOG=info                      everything from info up
//   QUELM_LOG=quelm::lsp=debug          the server at debug, the rest errors only
//   QUELM_LOG=warn,quelm::lsp::task_pool=trace

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quelm::log {

// Ordered by verbosity: a record passes when its level is at most the filter's.
enum class Level : uint8_t { Off, Error, Warn, Info, Debug, Trace };

std::optional<Level> parse_level(std::string_view name);
// "ERROR", "WARN", "INFO", "DEBUG", "TRACE" ("OFF" for Off).
std::string_view level_label(Level level);

struct LogDirective {
  std::string target;
  Level level;
};

class LogFilter {
 public:
  LogFilter() = default;
  LogFilter(Level default_level, std::vector<LogDirective> directives);

  bool enabled(Level level, std::string_view target) const;
  // The most verbose level any target may log at, for a cheap first check.
  Level max_level() const { return max_level_; }

 private:
  Level default_level_ = Level::Error;
  std::vector<LogDirective> directives_;  // longest target first
  Level max_level_ = Level::Error;
};

struct ParsedLogFilter {
  LogFilter filter;
  std::vector<std::string> invalid;  // directives that were ignored
};

ParsedLogFilter parse_log_filter(std::string_view spec);

// Whether `target` is `prefix` or lies below it ("quelm::lsp" covers
// "quelm::lsp::server" but not "quelm::lspx").
bool target_matches(std::string_view target, std::string_view prefix);

}  // namespace quelm::log
