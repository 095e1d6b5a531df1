/*
 * Parses a comma-separated filter text and decides whether a record of a given level and target
 * passes. parse_log_filter sorts each part into a default level, a directive or an invalid part,
 * and the LogFilter constructor then orders the directives and works out the highest level among
 * them. LogFilter::enabled relies on that order, since it stops at the first directive that
 * matches.
 */
#include "log/log_filter.hpp"

#include <algorithm>
#include <cctype>

namespace quelm::log {
namespace {

std::string_view trim(std::string_view text) {
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front()))) text.remove_prefix(1);
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) text.remove_suffix(1);
  return text;
}

// Checks the characters, not the shape of the path; an empty target, as in "=info", is refused.
bool valid_target(std::string_view target) {
  return !target.empty() && std::all_of(target.begin(), target.end(), [](char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == ':' || c == '-';
  });
}

}  // namespace

std::optional<Level> parse_level(std::string_view name) {
  std::string lower;
  // The cast to unsigned char matters: tolower is undefined for the negative values a plain char
  // can hold.
  for (char c : name) lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (lower == "off") return Level::Off;
  if (lower == "error") return Level::Error;
  if (lower == "warn" || lower == "warning") return Level::Warn;
  if (lower == "info") return Level::Info;
  if (lower == "debug") return Level::Debug;
  if (lower == "trace") return Level::Trace;
  return std::nullopt;
}

std::string_view level_label(Level level) {
  switch (level) {
    case Level::Off: return "OFF";
    case Level::Error: return "ERROR";
    case Level::Warn: return "WARN";
    case Level::Info: return "INFO";
    case Level::Debug: return "DEBUG";
    case Level::Trace: return "TRACE";
  }
  return "OFF";
}

bool target_matches(std::string_view target, std::string_view prefix) {
  if (!target.starts_with(prefix)) return false;
  return target.size() == prefix.size() || target.substr(prefix.size()).starts_with("::");
}

LogFilter::LogFilter(Level default_level, std::vector<LogDirective> directives)
    : default_level_(default_level), directives_(std::move(directives)) {
  // Longest first makes the first match in enabled the most specific one: "quelm::lsp::server"
  // meets "quelm::lsp" before "quelm".
  std::stable_sort(directives_.begin(), directives_.end(),
                   [](const LogDirective& a, const LogDirective& b) { return a.target.size() > b.target.size(); });
  // Starts from the default, so a default of Warn with one directive at Trace gives Trace, and a
  // filter without directives gives its default.
  max_level_ = default_level_;
  for (const LogDirective& directive : directives_) max_level_ = std::max(max_level_, directive.level);
}

bool LogFilter::enabled(Level level, std::string_view target) const {
  if (level == Level::Off || level > max_level_) return false;
  // The matching directive decides alone, even when it is stricter than the default: under
  // "info,quelm::lsp=error" a Warn record of quelm::lsp::server is refused.
  for (const LogDirective& directive : directives_)
    if (target_matches(target, directive.target)) return level <= directive.level;
  return level <= default_level_;
}

ParsedLogFilter parse_log_filter(std::string_view spec) {
  ParsedLogFilter parsed;
  Level default_level = Level::Error;
  std::vector<LogDirective> directives;
  size_t start = 0;
  // A trailing comma leaves start equal to the size, where substr is still valid and gives an
  // empty part; size + 1 ends the loop.
  while (start <= spec.size()) {
    size_t comma = spec.find(',', start);
    std::string_view part = trim(spec.substr(start, comma == std::string_view::npos ? comma : comma - start));
    start = comma == std::string_view::npos ? spec.size() + 1 : comma + 1;
    if (part.empty()) continue;
    size_t equals = part.find('=');
    if (equals == std::string_view::npos) {
      // Levels are tried before targets, so a bare "info" sets the default and cannot name a
      // target. The last bare level wins.
      if (std::optional<Level> level = parse_level(part)) {
        default_level = *level;
      } else if (valid_target(part)) {
        directives.push_back({std::string(part), Level::Trace});
      } else {
        parsed.invalid.emplace_back(part);
      }
      continue;
    }
    std::string_view target = trim(part.substr(0, equals));
    std::optional<Level> level = parse_level(trim(part.substr(equals + 1)));
    // Both sides must be readable: "quelm=" has no level, and "a=b=info" splits at the first "=",
    // leaving "b=info", which is no level.
    if (!valid_target(target) || !level) {
      parsed.invalid.emplace_back(part);
      continue;
    }
    // A later directive for the same target replaces an earlier one.
    std::erase_if(directives, [&](const LogDirective& d) { return d.target == target; });
    directives.push_back({std::string(target), *level});
  }
  parsed.filter = LogFilter(default_level, std::move(directives));
  return parsed;
}

}  // namespace quelm::log
