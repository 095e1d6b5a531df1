// The formatter's case files, tests/data/formatter: for each source, the text
// formatted at the default options, which must format to itself again.

#include "support/golden.hpp"

#include <gtest/gtest.h>

#include "formatter/format.hpp"

namespace {

using namespace quelm::format;

const FormatOptions DEFAULT_OPTIONS{92, 4, LineEnding::Auto};

std::string formatted_or_error(std::string_view source) {
  FormatResult formatted = format_source(source, DEFAULT_OPTIONS);
  return formatted ? *formatted : "error: " + format_error_message(formatted.error()) + "\n";
}

std::vector<quelm::testing::GoldenOutput> format_outputs(std::string_view source) {
  std::string formatted = formatted_or_error(source);
  EXPECT_EQ(formatted_or_error(formatted), formatted) << "formatting the output again changes it";
  return {{"formatted", formatted}};
}

[[maybe_unused]] const bool REGISTERED = quelm::testing::register_golden_tests(
    "FormatterGolden", std::filesystem::path(QUELM_TEST_DATA) / "formatter", format_outputs);

}  // namespace
