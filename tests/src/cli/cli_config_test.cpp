// What the command-line options of the roads change in the settings.

#include "cli/cli_config.hpp"

#include <gtest/gtest.h>

#include "support/temp_tree.hpp"

using namespace quelm;
using namespace quelm::config;
using format::FormatOptions;
using format::LineEnding;
using julia_version::JuliaVersion;
using julia_version::VersionRange;

// Every check uses the same args object, which starts empty and gains one option at a time, so the
// expected pair of widths goes from 100 and 2 to 120 and 2, then to 120 and 0.
TEST(CliOverrides, WidthOptionsReplaceTheConfiguredWidthsButNotTheLineEnding) {
  Settings settings = built_in_settings();
  settings.format = {100, 2, LineEnding::Crlf};
  cli::FormatArgs args;
  EXPECT_EQ(cli_format_options(settings, args), (FormatOptions{100, 2, LineEnding::Crlf}));
  args.line_width = 120;
  EXPECT_EQ(cli_format_options(settings, args), (FormatOptions{120, 2, LineEnding::Crlf}));
  // Zero is a width that was given: an override that tested the value instead of its presence
  // would leave the configured 2 in place.
  args.indent_width = 0;
  EXPECT_EQ(cli_format_options(settings, args), (FormatOptions{120, 0, LineEnding::Crlf}));
}

TEST(CliOverrides, TheJuliaVersionOfLint) {
  Settings settings = built_in_settings();
  // Neither decides: the project of the working directory will.
  cli::LintJuliaVersion choice = cli::choose_lint_julia_version(std::nullopt, settings);
  EXPECT_FALSE(choice.decided);
  EXPECT_FALSE(choice.range || choice.warning);

  settings.julia_version = VersionRange{{1, 6, 0}, JuliaVersion{2, 0, 0}};
  choice = cli::choose_lint_julia_version(std::nullopt, settings);
  EXPECT_TRUE(choice.decided);
  EXPECT_EQ(choice.range, settings.julia_version);

  // The settings still hold 1.6 to 2.0, so this range can only come from the option. The upper end
  // names a whole minor version, so 1.11.x is included and the bound becomes 1.12.0.
  choice = cli::choose_lint_julia_version("1.6 - 1.11", settings);
  EXPECT_TRUE(choice.decided);
  EXPECT_EQ(choice.range, (VersionRange{{1, 6, 0}, JuliaVersion{1, 12, 0}}));
  EXPECT_FALSE(choice.warning);

  // Not a version: a warning, and no range at all, whatever the settings say.
  choice = cli::choose_lint_julia_version("newest", settings);
  // A bad option still counts as a decision, which keeps the project from being asked in its
  // place.
  EXPECT_TRUE(choice.decided);
  EXPECT_FALSE(choice.range);
  EXPECT_EQ(choice.warning, "--julia-version `newest` is not a valid Julia version");
}

TEST(CliOverrides, TheProjectOfTheWorkingDirectoryIsTheLastFallback) {
  quelm::testing::TempTree tree;
  // The file lies one level above the folder passed in below, so the lookup has to climb. A plain
  // "1.9" in compat reaches up to 2.0.0.
  tree.file("Project.toml", "[compat]\njulia = \"1.9\"\n");
  std::filesystem::create_directories(tree / "src");
  Settings settings = built_in_settings();
  cli::LintJuliaVersion choice = cli::lint_julia_version(std::nullopt, settings, tree / "src");
  // The flag stays false although a range was found, because neither the option nor the settings
  // supplied it.
  EXPECT_FALSE(choice.decided);
  EXPECT_EQ(choice.range, (VersionRange{{1, 9, 0}, JuliaVersion{2, 0, 0}}));

  // The option and the settings come first; a bad option means no range.
  EXPECT_EQ(cli::lint_julia_version("1.6", settings, tree.root()).range,
            (VersionRange{{1, 6, 0}, JuliaVersion{2, 0, 0}}));
  EXPECT_FALSE(cli::lint_julia_version("newest", settings, tree.root()).range);
  settings.julia_version = VersionRange{{1, 10, 0}, std::nullopt};
  EXPECT_EQ(cli::lint_julia_version(std::nullopt, settings, tree.root()).range, settings.julia_version);
}
