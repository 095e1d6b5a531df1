// The examples-file reader: a lost section or finding line would let a
// rule's examples go unchecked.

#include "rule_examples_file.hpp"

#include <gtest/gtest.h>

namespace quelm::linter::testing {
namespace {

// The sections cover the plain, in-folder and library contexts, and two of them share index 1,
// since a repeated index is allowed.
TEST(RuleExamplesFile, ReadsFactsSectionsAndFindings) {
  Result<RuleExamplesFile> file = parse_rule_examples(
      "# a comment\n"
      "facts: error off CALL_EXPR BINARY_EXPR\n"
      "example 0\n"
      "1:1-3 a-rule: first\n"
      "\n"
      "2:4-5 a-rule: second | help: do\n"
      "example 1 in-folder\n"
      "example 1 library Base Core\n");
  ASSERT_TRUE(file) << file.error();
  EXPECT_EQ(file->facts.severity, "error");
  EXPECT_FALSE(file->facts.enabled);
  EXPECT_EQ(file->facts.kinds, (std::vector<std::string>{"CALL_EXPR", "BINARY_EXPR"}));
  ASSERT_EQ(file->sections.size(), 3u);
  EXPECT_EQ(file->sections[0].example, 0u);
  EXPECT_EQ(file->sections[0].line, 3u);
  // The blank line between the two findings neither ends the section nor becomes a finding.
  EXPECT_EQ(file->sections[0].findings,
            (std::vector<std::string>{"1:1-3 a-rule: first", "2:4-5 a-rule: second | help: do"}));
  EXPECT_TRUE(file->sections[1].in_folder);
  EXPECT_TRUE(file->sections[1].findings.empty());
  EXPECT_EQ(file->sections[2].libraries, (std::vector<std::string>{"Base", "Core"}));
  EXPECT_FALSE(file->sections[2].in_folder);
}

// Each text breaks one rule of the format, and the whole message is compared, line number
// included. The missing facts line alone has no number, because it is noticed after the last line.
// A final `library` with no name after it is refused as an unknown option.
TEST(RuleExamplesFile, RefusesWhatItCannotRead) {
  const std::vector<std::pair<std::string_view, std::string_view>> cases = {
      {"example 0\n", "no `facts:` line"},
      {"facts: warning on\nfacts: warning on\n", "line 2: a second facts line"},
      {"facts: warning\n", "line 1: expected `facts: <severity> <on|off> [KIND...]`"},
      {"facts: warning on\n1:1-2 a-rule: early\n", "line 2: a finding before the first `example` line"},
      {"facts: warning on\nexample first\n", "line 2: expected `example <index> [in-folder] [library NAME...]`"},
      {"facts: warning on\nexample 0 folder\n", "line 2: unknown example option `folder`"},
      {"facts: warning on\nexample 0 library\n", "line 2: unknown example option `library`"},
  };
  for (const auto& [text, error] : cases) {
    Result<RuleExamplesFile> file = parse_rule_examples(text);
    // Stops at the first text that parses, because `error()` is read next and needs a failed
    // result.
    ASSERT_FALSE(file) << text;
    EXPECT_EQ(file.error(), error) << text;
  }
}

}  // namespace
}  // namespace quelm::linter::testing
