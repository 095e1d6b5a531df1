// Every rule over every file of the corpus: findings and fixes stay inside
// the file on character boundaries, and applying every fix leaves a text
// that parses with no more errors than the original.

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

TEST(CorpusRules, FindingsAndFixesStayInsideTheirFiles) {
  if (corpus_files().empty()) GTEST_SKIP() << corpus_location();
  FixtureSetup setup;
  setup.select.clear();
  for (std::string_view id : rule_ids()) setup.select.emplace_back(id);
  // Every context-bound rule gets what it needs: a Julia version to compare
  // with and an (empty) include graph.
  setup.julia_version = julia_version::VersionRange{{1, 0, 0}, std::nullopt};
  setup.include_problems.emplace();
  size_t findings = 0;
  for (const CorpusFile& file : corpus_files()) {
    SCOPED_TRACE(file.path.string());
    std::vector<Diagnostic> found = lint_fixture(file.path, file.text, setup);
    findings += found.size();
    for (const Diagnostic& d : found) {
      EXPECT_TRUE(on_boundaries(file.text, d.range.start, d.range.end)) << d.rule << " " << d.range.start;
      for (const Fix& fix : d.fixes) EXPECT_TRUE(on_boundaries(file.text, fix.start, fix.end)) << d.rule;
    }
    size_t errors_before = syntax::parse_source(file.text).errors.size();
    EXPECT_LE(syntax::parse_source(apply_all_fixes(file.text, found)).errors.size(), errors_before);
  }
  EXPECT_GT(findings, 0u);
}

}  // namespace
}  // namespace quelm::linter::testing
