/*
 * Pins the exact wording of the configuration messages, both the list of expected names and the
 * templates built around it. Other tests compare whole messages, so a change of punctuation here
 * shows up there too.
 */
#include "config/messages.hpp"

#include <array>

#include <gtest/gtest.h>

using namespace quelm::config;

TEST(ConfigMessages, NameListsFollowDeclarationOrder) {
  std::array<std::string_view, 1> one = {"entry-points"};
  std::array<std::string_view, 2> two = {"functions", "extend-functions"};
  std::array<std::string_view, 4> four = {"auto", "lf", "crlf", "native"};
  // The wording turns on the count: one name stands alone, two are joined by `or`, and the list of
  // four follows `one of` with commas.
  EXPECT_EQ(name_list(one), "`entry-points`");
  EXPECT_EQ(name_list(two), "`functions` or `extend-functions`");
  EXPECT_EQ(name_list(four), "one of `auto`, `lf`, `crlf`, `native`");
}

TEST(ConfigMessages, TheFiveTemplates) {
  std::array<std::string_view, 1> version = {"version"};
  std::array<std::string_view, 4> severities = {"error", "warning", "info", "hint"};
  EXPECT_EQ(unknown_field_message("versions", version), "unknown field `versions`, expected `version`");
  EXPECT_EQ(unknown_variant_message("Warning", severities),
            "unknown variant `Warning`, expected one of `error`, `warning`, `info`, `hint`");
  EXPECT_EQ(invalid_type_message("boolean `true`", record_text("RawFormat")),
            "invalid type: boolean `true`, expected struct RawFormat");
  EXPECT_EQ(invalid_value_message("integer `-1`", EXPECTED_U32), "invalid value: integer `-1`, expected u32");
  // The noun agrees with the count, 5 elements but 1 element.
  EXPECT_EQ(invalid_length_message(2, positional_record_text("RawFormat", 5)),
            "invalid length 2, expected struct RawFormat with 5 elements");
  EXPECT_EQ(positional_record_text("RawJulia", 1), "struct RawJulia with 1 element");
}
