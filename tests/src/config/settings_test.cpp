// RawConfig resolved into Settings: which spelling wins, the defaults, the
// Julia version and the warnings in their order.

#include "config/settings.hpp"

#include <gtest/gtest.h>

using namespace quelm;
using namespace quelm::config;
using format::FormatOptions;
using format::LineEnding;
using julia_version::JuliaVersion;
using julia_version::VersionRange;

namespace {

// Compared as whole strings, so the backticks and punctuation are part of what the tests pin down.
const std::string LINE_WIDTH_WARNING = "`line_width` in [format] is deprecated; use `line-width`";
const std::string INDENT_WIDTH_WARNING = "`indent_width` in [format] is deprecated; use `indent-width`";

// Fills only the format part. The other parts stay as a default RawConfig has them, so a warning
// in the result comes from the widths alone.
RawConfig with_format(RawFormat format) {
  RawConfig raw;
  raw.format = format;
  return raw;
}

}  // namespace

TEST(Settings, NothingGivenYieldsTheBuiltInDefaults) {
  Settings settings = parse_settings(RawConfig{});
  EXPECT_EQ(settings, built_in_settings());
  EXPECT_EQ(settings.format, (FormatOptions{92, 4, LineEnding::Auto}));
  EXPECT_EQ(settings.lint, default_settings());
  EXPECT_TRUE(settings.entry_points.empty() && settings.exclude.empty() && settings.extend_exclude.empty());
  EXPECT_FALSE(settings.julia_version);
  EXPECT_TRUE(settings.warnings.empty());
}

TEST(Settings, WidthsAndTheirDeprecatedSpellings) {
  struct Case {
    RawFormat format;
    FormatOptions options;
    std::vector<std::string> warnings;
  };
  // The first and third numbers are the line width in its current and its deprecated spelling, the
  // second and fourth the indent width likewise. The current spelling wins, yet the deprecated one
  // still warns: 100 beats 80 with a warning. In the third case 8 beats 3 for the indent, while 70
  // is used because no current line width is given.
  const Case cases[] = {
      {{100, std::nullopt, 80, std::nullopt, std::nullopt}, {100, 4, LineEnding::Auto}, {LINE_WIDTH_WARNING}},
      {{std::nullopt, std::nullopt, std::nullopt, 2, std::nullopt}, {92, 2, LineEnding::Auto}, {INDENT_WIDTH_WARNING}},
      {{std::nullopt, 8, 70, 3, LineEnding::Crlf},
       {70, 8, LineEnding::Crlf},
       {LINE_WIDTH_WARNING, INDENT_WIDTH_WARNING}},
      // Values are taken as read.
      {{0, 4294967295u, std::nullopt, std::nullopt, LineEnding::Native}, {0, 4294967295u, LineEnding::Native}, {}},
  };
  for (const Case& c : cases) {
    Settings settings = parse_settings(with_format(c.format));
    EXPECT_EQ(settings.format, c.options);
    EXPECT_EQ(settings.warnings, c.warnings);
  }
}

TEST(Settings, TheJuliaVersion) {
  RawConfig raw;
  raw.julia.version = "1.6 - 1.11";
  // The second version is the first one outside the range: 1.11 takes in all its patch releases,
  // so the end becomes 1.12.0.
  EXPECT_EQ(parse_settings(raw).julia_version, (VersionRange{{1, 6, 0}, JuliaVersion{1, 12, 0}}));
  raw.julia.version = ">= 1.10";
  // A lower bound alone leaves the end of the range empty.
  EXPECT_EQ(parse_settings(raw).julia_version, (VersionRange{{1, 10, 0}, std::nullopt}));

  // An invalid version is dropped with a warning after the width warnings;
  // everything else resolves as usual.
  raw = with_format({std::nullopt, std::nullopt, 80, 2, std::nullopt});
  // The trailing space must come back inside the backticks of the warning, so the text is quoted
  // as given and not trimmed.
  raw.julia.version = "latest ";
  Settings settings = parse_settings(raw);
  EXPECT_FALSE(settings.julia_version);
  EXPECT_EQ(settings.format, (FormatOptions{80, 2, LineEnding::Auto}));
  EXPECT_EQ(settings.warnings,
            (std::vector<std::string>{LINE_WIDTH_WARNING, INDENT_WIDTH_WARNING,
                                      "`version` in [julia] is not a valid Julia version: `latest `"}));
}

TEST(Settings, ListsAndTheLintPartPassThroughUnchanged) {
  RawConfig raw;
  // Unsorted and repeated on purpose: sorting or removing duplicates would change this list. The
  // empty pattern and the unknown rule name below likewise have to survive without a warning.
  raw.project.entry_points = {"b.jl", "a.jl", "b.jl"};
  raw.exclude = {"gen/", ""};
  raw.extend_exclude = {"!gen/keep.jl"};
  raw.lint.select = std::vector<std::string>{"no-such-rule"};
  raw.lint.severity["call-arity"] = config::Severity::Hint;
  raw.lint.rules.discouraged_function.functions.clear();
  // Copied before the call, so the result is compared with the lint part as it was given.
  RawLint lint = raw.lint;
  Settings settings = parse_settings(raw);
  EXPECT_EQ(settings.entry_points, (std::vector<std::filesystem::path>{"b.jl", "a.jl", "b.jl"}));
  EXPECT_EQ(settings.exclude, (std::vector<std::string>{"gen/", ""}));
  EXPECT_EQ(settings.extend_exclude, std::vector<std::string>{"!gen/keep.jl"});
  EXPECT_EQ(settings.lint, lint);
  EXPECT_TRUE(settings.warnings.empty());
}
