// Every rule over every file of the corpus: findings and fixes stay inside
// the file on character boundaries, and applying every fix leaves a text
// that parses with no more errors than the original. The same files cut
// short, whose trees are broken, must not trip any rule either.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "../lint_fixture.hpp"
#include "common/utf8.hpp"
#include "linter/registry.hpp"
#include "support/corpus_files.hpp"
#include "syntax/parse.hpp"

namespace quelm::linter::testing {
namespace {

bool on_boundaries(std::string_view text, uint64_t start, uint64_t end) {
  return start <= end && end <= text.size() && utf8::is_char_boundary(text, start) && utf8::is_char_boundary(text, end);
}

// Every rule, and what the context-bound ones need: a Julia version to
// compare with and an (empty) include graph.
FixtureSetup every_rule() {
  FixtureSetup setup;
  for (std::string_view id : rule_ids()) setup.select.emplace_back(id);
  setup.julia_version = julia_version::VersionRange{{1, 0, 0}, std::nullopt};
  setup.include_problems.emplace();
  return setup;
}

void expect_inside(std::string_view text, const std::vector<Diagnostic>& found) {
  for (const Diagnostic& d : found) {
    EXPECT_TRUE(on_boundaries(text, d.range.start, d.range.end)) << d.rule << " " << d.range.start;
    for (const Fix& fix : d.fixes) EXPECT_TRUE(on_boundaries(text, fix.start, fix.end)) << d.rule;
  }
}

TEST(CorpusRules, FindingsAndFixesStayInsideTheirFiles) {
  if (corpus_files().empty()) GTEST_SKIP() << corpus_location();
  FixtureSetup setup = every_rule();
  size_t findings = 0;
  for (const CorpusFile& file : corpus_files()) {
    SCOPED_TRACE(file.path.string());
    std::vector<Diagnostic> found = lint_fixture(file.path, file.text, setup);
    findings += found.size();
    expect_inside(file.text, found);
    size_t errors_before = syntax::parse_source(file.text).errors.size();
    EXPECT_LE(syntax::parse_source(apply_all_fixes(file.text, found)).errors.size(), errors_before);
  }
  EXPECT_GT(findings, 0u);
}

// A fix is offered on its own too: each one, applied alone, must leave text
// that parses with no more errors than the file had.
TEST(CorpusRules, EachFixAloneParsesNoWorse) {
  if (corpus_files().empty()) GTEST_SKIP() << corpus_location();
  FixtureSetup setup = every_rule();
  for (const CorpusFile& file : corpus_files()) {
    SCOPED_TRACE(file.path.string());
    size_t errors_before = syntax::parse_source(file.text).errors.size();
    for (const Diagnostic& d : lint_fixture(file.path, file.text, setup)) {
      for (const Fix& fix : d.fixes) {
        Diagnostic alone = d;
        alone.fixes = {fix};
        std::string fixed = apply_all_fixes(file.text, {alone});
        EXPECT_LE(syntax::parse_source(fixed).errors.size(), errors_before) << d.rule << " at " << d.range.start;
      }
    }
  }
}

TEST(CorpusRules, FilesCutShortTripNoRule) {
  if (corpus_files().empty()) GTEST_SKIP() << corpus_location();
  FixtureSetup setup = every_rule();
  constexpr size_t CUTS = 4;
  for (const CorpusFile& file : corpus_files()) {
    SCOPED_TRACE(file.path.string());
    for (size_t cut = 1; cut <= CUTS; ++cut) {
      size_t end = file.text.size() * cut / (CUTS + 1);
      while (end > 0 && !utf8::is_char_boundary(file.text, end)) --end;
      std::string_view text = std::string_view(file.text).substr(0, end);
      expect_inside(text, lint_fixture(file.path, text, setup));
    }
  }
}

}  // namespace
}  // namespace quelm::linter::testing
