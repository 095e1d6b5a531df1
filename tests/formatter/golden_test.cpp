// The formatter's case files, tests/data/formatter: for each source, the text
// formatted at the default options, which must format to itself again.

#include "support/golden.hpp"

#include <gtest/gtest.h>

#include "formatter/format.hpp"

namespace {

using namespace quelm::format;

const FormatOptions DEFAULT_OPTIONS{92, 4, LineEnding::Auto};
// Narrow enough for a short case to show where its lines break.
const FormatOptions NARROW_OPTIONS{30, 4, LineEnding::Auto};

std::string formatted_or_error(std::string_view source, const FormatOptions& options = DEFAULT_OPTIONS) {
  FormatResult formatted = format_source(source, options);
  return formatted ? *formatted : "error: " + format_error_message(formatted.error()) + "\n";
}

std::vector<quelm::testing::GoldenOutput> format_outputs(std::string_view source) {
  std::string formatted = formatted_or_error(source);
  EXPECT_EQ(formatted_or_error(formatted), formatted) << "formatting the output again changes it";
  std::string narrow = formatted_or_error(source, NARROW_OPTIONS);
  EXPECT_EQ(formatted_or_error(narrow, NARROW_OPTIONS), narrow) << "formatting the narrow output again changes it";
  // Shown only where it differs from the default layout.
  if (narrow == formatted) narrow.clear();
  return {{"formatted", formatted}, {"narrow", narrow, true}};
}

[[maybe_unused]] const bool REGISTERED = quelm::testing::register_golden_tests(
    "FormatterGolden", std::filesystem::path(QUELM_TEST_DATA) / "formatter", format_outputs);

}  // namespace
