#include "linter/lint_file.hpp"

#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "fake_rule.hpp"
#include "linter/library_context.hpp"
#include "linter/rule_set.hpp"
#include "parsed_source.hpp"

namespace quelm::linter {
namespace {

using syntax::SyntaxKind;
using testing::fake_registry;
using testing::FakeRuleSpec;

struct Parsed : testing::ParsedSource {
  using ParsedSource::ParsedSource;

  std::vector<Diagnostic> lint(const RuleSet& rules, const std::optional<std::filesystem::path>& path = {}) const {
    return lint_file(path, root, model, rules, builtin_library_context(), std::nullopt);
  }
};

// "rule start..end severity" per diagnostic.
std::string describe(const std::vector<Diagnostic>& list) {
  std::string out;
  for (const Diagnostic& d : list)
    out += std::string(d.rule) + " " + std::to_string(d.range.start) + ".." + std::to_string(d.range.end) + " " +
           std::string(severity_word(d.severity)) + "\n";
  return out;
}

// Reports the element's range, noting the call in `calls`; sets a severity
// of its own, which the runner overrides.
FakeRuleSpec node_rule(std::string_view id, std::vector<SyntaxKind> kinds, Severity severity,
                       std::string* calls = nullptr) {
  return {.id = id,
          .severity = severity,
          .kinds = std::move(kinds),
          .report = [id, calls](const syntax::SyntaxElement* element, const LintContext&, const SuppressionUse*,
                                Diagnostics& out) {
            if (calls) *calls += std::string(id) + "@" + std::to_string(element->range().start) + " ";
            Diagnostic d = Diagnostic::make(id, element->range().start, element->range().end, "seen");
            d.severity = Severity::Hint;
            out.push_back(std::move(d));
          }};
}

FakeRuleSpec file_rule(std::string_view id, uint32_t start, uint32_t end) {
  return {.id = id,
          .report = [=](const syntax::SyntaxElement*, const LintContext&, const SuppressionUse*, Diagnostics& out) {
            out.push_back(Diagnostic::make(id, start, end, "file"));
          }};
}

RuleSet rules_of(std::vector<FakeRuleSpec> specs) {
  config::RawLint settings = config::default_settings();
  settings.severity = {{"second", Severity::Info}};
  return select_rules(settings, fake_registry(std::move(specs)));
}

// Rules of one kind run in enabled order per element, each stamped with its
// own effective severity; the result is ordered by start, end and id.
TEST(RunRules, OrderAndStamping) {
  Parsed parsed("f(x)\ng(y)\n");
  std::string calls;
  RuleSet rules = rules_of({
      file_rule("zfile", 0, 4),
      node_rule("second", {SyntaxKind::CALL_EXPR}, Severity::Error, &calls),
      node_rule("first", {SyntaxKind::CALL_EXPR, SyntaxKind::IDENT}, Severity::Error, &calls),
      file_rule("afile", 5, 9),
  });
  EXPECT_EQ(describe(parsed.lint(rules)),
            "first 0..1 error\n"
            "first 0..4 error\n"
            "second 0..4 info\n"
            "zfile 0..4 warning\n"
            "first 2..3 error\n"
            "first 5..6 error\n"
            "afile 5..9 warning\n"
            "first 5..9 error\n"
            "second 5..9 info\n"
            "first 7..8 error\n");
  // Preorder, and per element the enabled order.
  EXPECT_EQ(calls, "second@0 first@0 first@0 first@2 second@5 first@5 first@5 first@7 ");
}

// A rule that offers fixes is shown no element of quoted code, whose value
// its rewrite would change; the others see it all. Both walks, over nodes
// only and over tokens too, agree.
TEST(RunRules, RulesWithFixesSkipQuotedCode) {
  Parsed parsed("f(x)\nq = :(g(y))\nr = quote\n    h(:(i(z)))\nend\nk(w)\n");
  for (std::vector<SyntaxKind> kinds :
       {std::vector{SyntaxKind::CALL_EXPR}, std::vector{SyntaxKind::CALL_EXPR, SyntaxKind::WHITESPACE}}) {
    std::string calls;
    FakeRuleSpec fixing = node_rule("fixing", {SyntaxKind::CALL_EXPR}, Severity::Warning, &calls);
    fixing.fix_offer = FixOffer::Safe;
    std::vector<Diagnostic> found = parsed.lint(rules_of({node_rule("plain", kinds, Severity::Warning), fixing}));
    EXPECT_EQ(calls, "fixing@0 fixing@46 ");
    EXPECT_EQ(std::ranges::count(found, std::string_view("plain"), &Diagnostic::rule), kinds.size() == 1 ? 5 : 5 + 5);
  }
}

// Diagnostics equal in all keys keep the order in which they were made.
TEST(RunRules, TiesKeepProductionOrder) {
  Parsed parsed("x\n");
  FakeRuleSpec twice = {
      .id = "r",
      .report = [](const syntax::SyntaxElement*, const LintContext&, const SuppressionUse*, Diagnostics& out) {
        out.push_back(Diagnostic::make("r", 0, 1, "one"));
        out.push_back(Diagnostic::make("r", 0, 1, "two"));
      }};
  std::vector<Diagnostic> list = parsed.lint(rules_of({twice}));
  ASSERT_EQ(list.size(), 2u);
  EXPECT_EQ(list[0].message.body, "one");
  EXPECT_EQ(list[1].message.body, "two");
}

TEST(RunRules, PathIsStampedOnlyWhenGiven) {
  Parsed parsed("x\n");
  RuleSet rules = rules_of({file_rule("r", 0, 1)});
  EXPECT_FALSE(parsed.lint(rules).at(0).path.has_value());
  EXPECT_EQ(parsed.lint(rules, std::filesystem::path("src/a.jl")).at(0).path, std::filesystem::path("src/a.jl"));
}

// The late check sees which directives were used; its own diagnostics are
// filtered without marking directives used.
TEST(RunRules, LateChecksSeeUseFlagsAndAreFiltered) {
  Parsed parsed(
      "# quelm-ignore early: used\n"
      "x = 1\n"
      "# quelm-ignore late: covers y\n"
      "y = 2\n");
  uint32_t x = static_cast<uint32_t>(parsed.source.find("x = 1"));
  uint32_t y = static_cast<uint32_t>(parsed.source.find("y = 2"));
  SuppressionUse seen;
  FakeRuleSpec late = {
      .id = "late",
      .report =
          [&](const syntax::SyntaxElement*, const LintContext&, const SuppressionUse* used, Diagnostics& out) {
            seen = *used;
            out.push_back(Diagnostic::make("late", y, y + 5, "silenced"));
            out.push_back(Diagnostic::make("late", 0, 1, "kept"));
          },
      .late = true};
  std::vector<Diagnostic> list = parsed.lint(rules_of({file_rule("early", x, x + 5), late}));
  EXPECT_EQ(seen, (SuppressionUse{true, false}));
  EXPECT_EQ(describe(list), "late 0..1 warning\n");
}

// Without node rules the per-node checks are never called, per-file ones are.
TEST(RunRules, FileRulesWithoutNodeRules) {
  Parsed parsed("f(x)\n");
  RuleSet rules = rules_of({file_rule("r", 0, 4)});
  EXPECT_FALSE(rules.has_node_rules);
  EXPECT_EQ(describe(parsed.lint(rules)), "r 0..4 warning\n");
}

}  // namespace
}  // namespace quelm::linter
