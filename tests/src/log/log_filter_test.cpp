/*
 * Checks how a log filter specification is parsed and applied, and how a log record is laid out as
 * text. A specification is a comma-separated list of directives; parse_log_filter returns the
 * usable ones as a filter and the rejected ones as strings. The filter is then asked whether a
 * level is enabled for a target.
 */
#include "log/log_filter.hpp"

#include <string>

#include <gtest/gtest.h>

#include "log/log.hpp"

using namespace quelm::log;

namespace {

// A bare level sets the default, a bare target enables everything down to Trace below it, and an
// empty specification leaves errors only. The more specific target wins whatever the order:
// task_pool=trace holds although quelm::lsp=off comes later. For the same target the last
// directive wins, so debug followed by warn refuses Info.
TEST(LogFilter, DirectivesChooseLevelsPerTarget) {
  struct Probe {
    Level level;
    std::string target;
    bool enabled;
  };
  struct Case {
    std::string spec;
    std::vector<Probe> probes;
  };
  const Case cases[] = {
      {"", {{Level::Error, "quelm::cli", true}, {Level::Warn, "quelm::cli", false}}},
      {"info", {{Level::Info, "quelm::lsp::server", true}, {Level::Debug, "quelm::lsp::server", false}}},
      {"INFO", {{Level::Info, "quelm", true}}},
      {"quelm::lsp=debug",
       {{Level::Debug, "quelm::lsp", true},
        {Level::Debug, "quelm::lsp::task_pool", true},
        {Level::Trace, "quelm::lsp", false},
        {Level::Debug, "quelm::lspx", false},  // not below quelm::lsp
        {Level::Error, "quelm::cli", true},    // the rest stays at errors only
        {Level::Warn, "quelm::cli", false}}},
      {"warn, quelm::lsp::task_pool=trace, quelm::lsp=off",
       {{Level::Warn, "quelm::cli", true},
        {Level::Trace, "quelm::lsp::task_pool", true},
        {Level::Error, "quelm::lsp::server", false}}},
      {"off", {{Level::Error, "quelm", false}}},
      {"quelm::lsp", {{Level::Trace, "quelm::lsp::server", true}, {Level::Warn, "quelm::cli", false}}},
      {"quelm::lsp=debug,quelm::lsp=warn", {{Level::Info, "quelm::lsp", false}, {Level::Warn, "quelm::lsp", true}}},
  };
  for (const Case& c : cases) {
    ParsedLogFilter parsed = parse_log_filter(c.spec);
    EXPECT_TRUE(parsed.invalid.empty()) << c.spec;
    for (const Probe& probe : c.probes)
      EXPECT_EQ(parsed.filter.enabled(probe.level, probe.target), probe.enabled)
          << "spec: " << c.spec << " target: " << probe.target << " level: " << level_label(probe.level);
  }
}

TEST(LogFilter, InvalidDirectivesAreSetAside) {
  // One bad directive does not spoil the rest: debug still becomes the default and applies to
  // quelm::x, whose own directive was rejected. Rejected text is returned in its original order.
  ParsedLogFilter parsed = parse_log_filter("debug,quelm::x=loud,=info,a b");
  EXPECT_EQ(parsed.invalid, (std::vector<std::string>{"quelm::x=loud", "=info", "a b"}));
  EXPECT_TRUE(parsed.filter.enabled(Level::Debug, "quelm::x"));
}

TEST(LogFilter, RecordLine) {
  // The level is padded to five characters, so WARN is followed by two spaces and ERROR by one,
  // which keeps targets aligned. With colour on, the escape codes wrap the level name alone.
  EXPECT_EQ(format_record(Level::Warn, "quelm::lsp::server", "slow", false, "2025-01-31T12:00:00Z"),
            "[2025-01-31T12:00:00Z WARN  quelm::lsp::server] slow");
  EXPECT_EQ(format_record(Level::Error, "quelm", "bad", true, "T"), "[T \x1b[31mERROR\x1b[0m quelm] bad");
}

}  // namespace
