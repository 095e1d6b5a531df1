#include <algorithm>
#include <array>
#include <regex>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "common/file_io.hpp"
#include "linter/registry.hpp"
#include "linter/rule_set.hpp"

namespace quelm::linter {
namespace {

// The README, its lines joined by single spaces: its figures wrap anywhere.
std::string readme_text() {
  Result<std::string> text = read_text_file(QUELM_TEST_DATA "/../../README.md");
  if (!text) ADD_FAILURE() << text.error();
  std::string joined = text.value_or("");
  joined = std::regex_replace(joined, std::regex("\\s+"), " ");
  return joined;
}

// "eleven" and "Eleven" alike; the README spells out figures below twenty.
int figure(std::string word) {
  static constexpr std::array<std::string_view, 20> WORDS = {
      "zero", "one",    "two",    "three",    "four",     "five",    "six",     "seven",     "eight",    "nine",
      "ten",  "eleven", "twelve", "thirteen", "fourteen", "fifteen", "sixteen", "seventeen", "eighteen", "nineteen"};
  std::ranges::transform(word, word.begin(), [](char c) { return static_cast<char>(std::tolower(c)); });
  auto found = std::ranges::find(WORDS, word);
  if (found != WORDS.end()) return static_cast<int>(found - WORDS.begin());
  return std::stoi(word);
}

// The figure the first group of the pattern captures.
int figure_in(const std::string& text, const std::string& pattern) {
  std::smatch match;
  if (!std::regex_search(text, match, std::regex(pattern))) {
    ADD_FAILURE() << "the README no longer says: " << pattern;
    return -1;
  }
  return figure(match[1]);
}

// The rule counts the README states by hand are the registry's.
TEST(ReadmeFigures, FollowTheRegistry) {
  const std::string text = readme_text();
  const RuleList rules = rule_registry();
  const auto on_by_default = std::ranges::count_if(rules, [](const auto& rule) { return rule->default_enabled(); });
  const auto opt_in = static_cast<std::ptrdiff_t>(rules.size()) - on_by_default;
  // The project rules are the seven of the context list and type-piracy.
  const auto project_rules = static_cast<std::ptrdiff_t>(PROJECT_CONTEXT_RULES.size()) + 1;

  EXPECT_EQ(figure_in(text, "a linter with (\\w+) rules"), static_cast<int>(rules.size()));
  EXPECT_EQ(figure_in(text, "(\\w+) of the rules are on by default"), on_by_default);
  EXPECT_EQ(figure_in(text, "(\\w+) are opt-in"), opt_in);
  EXPECT_EQ(figure_in(text, "among them (\\w+) that judge names"), project_rules);
  EXPECT_EQ(figure_in(text, "the server runs (\\w+) of the project rules"),
            static_cast<int>(PROJECT_CONTEXT_RULES.size()));
}

// The README's list of the project rules names each of them once.
TEST(ReadmeFigures, ListTheProjectRules) {
  const std::string text = readme_text();
  std::smatch match;
  ASSERT_TRUE(std::regex_search(text, match,
                                std::regex("that judge names against the project and its dependencies \\(([^)]*)\\)")));
  std::vector<std::string> listed;
  const std::string list = match[1];
  const std::regex id("`([a-z-]+)`");
  for (auto it = std::sregex_iterator(list.begin(), list.end(), id); it != std::sregex_iterator(); ++it) {
    listed.push_back((*it)[1]);
  }
  std::vector<std::string> expected(PROJECT_CONTEXT_RULES.begin(), PROJECT_CONTEXT_RULES.end());
  expected.emplace_back("type-piracy");
  EXPECT_EQ(listed, expected);
}

}  // namespace
}  // namespace quelm::linter
