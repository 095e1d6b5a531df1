// The formatter's case files, tests/data/formatter: for each source, the text
// formatted at the default options, which must format to itself again; a
// source without syntax errors must keep its program (the safe mode hands
// back the same text).

#include "support/golden.hpp"

#include <gtest/gtest.h>

#include "formatter/format.hpp"
#include "syntax/parse.hpp"

namespace {

using namespace quelm::format;

const FormatOptions DEFAULT_OPTIONS{92, 4, LineEnding::Auto};
// Narrow enough for a short case to show where its lines break.
const FormatOptions NARROW_OPTIONS{30, 4, LineEnding::Auto};

std::string formatted_or_error(std::string_view source, const FormatOptions& options = DEFAULT_OPTIONS) {
  FormatResult formatted = format_source(source, options);
  return formatted ? *formatted : "error: " + format_error_message(formatted.error()) + "\n";
}

void expect_safe(std::string_view source, const std::string& formatted, const FormatOptions& options) {
  if (!quelm::syntax::parse_source(source).errors.empty()) return;
  FormatResult safe = format_source_safe(source, options);
  if (!safe) {
    ADD_FAILURE() << "the safe mode refuses: " << format_error_message(safe.error());
    return;
  }
  EXPECT_EQ(*safe, formatted) << "the safe mode hands back another text";
}

std::vector<quelm::testing::GoldenOutput> format_outputs(std::string_view source) {
  std::string formatted = formatted_or_error(source);
  EXPECT_EQ(formatted_or_error(formatted), formatted) << "formatting the output again changes it";
  expect_safe(source, formatted, DEFAULT_OPTIONS);
  std::string narrow = formatted_or_error(source, NARROW_OPTIONS);
  EXPECT_EQ(formatted_or_error(narrow, NARROW_OPTIONS), narrow) << "formatting the narrow output again changes it";
  expect_safe(source, narrow, NARROW_OPTIONS);
  // Shown only where it differs from the default layout.
  if (narrow == formatted) narrow.clear();
  return {{"formatted", formatted}, {"narrow", narrow, true}};
}

[[maybe_unused]] const bool REGISTERED = quelm::testing::register_golden_tests(
    "FormatterGolden", std::filesystem::path(QUELM_TEST_DATA) / "formatter", format_outputs);

}  // namespace
