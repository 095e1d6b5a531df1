/*
 * Compares ScopeIndex with a plain scan over the scopes, which serves as the reference answer.
 * Both must name the same innermost scope at an offset, first for hand-picked range shapes, then
 * for random ones, and last for models built from corpus files, where the index stored in the
 * model is queried.
 */
#include "semantic/scope_index.hpp"

#include <random>
#include <vector>

#include <gtest/gtest.h>

#include "semantic/model.hpp"
#include "semantic/semantic_model_builder.hpp"
#include "support/corpus_files.hpp"
#include "syntax/parse.hpp"

namespace quelm::semantic {
namespace {

// Sets only the ranges and leaves the other fields at their defaults. The position in the list is
// the position in the result.
std::vector<Scope> scopes_of(std::initializer_list<std::pair<uint32_t, uint32_t>> ranges) {
  std::vector<Scope> scopes;
  for (auto [start, end] : ranges) {
    Scope& scope = scopes.emplace_back();
    scope.start = start;
    scope.end = end;
  }
  return scopes;
}

// The last offset is included. An end beyond the scopes also compares the answer where nothing
// covers the offset.
void expect_same_as_scan(const std::vector<Scope>& scopes, uint32_t last_offset) {
  const ScopeIndex index(scopes);
  for (uint32_t offset = 0; offset <= last_offset; ++offset) {
    ASSERT_EQ(index.innermost(offset), innermost_scope_by_scan(scopes, offset)) << "offset " << offset;
  }
}

TEST(ScopeIndex, AgreesWithTheScanOnAwkwardShapes) {
  // Equal ranges, siblings sharing a boundary, scopes outside or longer than
  // the root, overlapping scopes that do not nest, and empty scopes.
  const std::vector<std::vector<Scope>> cases = {
      scopes_of({{0, 100}, {10, 20}, {10, 20}}),
      scopes_of({{0, 30}, {0, 10}, {10, 20}, {20, 30}}),
      scopes_of({{5, 40}, {0, 60}, {45, 50}, {10, 10}}),
      scopes_of({{0, 50}, {5, 25}, {15, 35}, {15, 35}, {30, 30}}),
      scopes_of({{0, 0}}),
  };
  for (const auto& scopes : cases) expect_same_as_scan(scopes, 70);
}

TEST(ScopeIndex, AgreesWithTheScanOnRandomScopes) {
  // The fixed seed gives the same scopes on each run, so a failure can be repeated.
  std::mt19937 random(7);
  for (int round = 0; round < 300; ++round) {
    std::vector<Scope> scopes = scopes_of({{0, 64}});
    const int count = 1 + static_cast<int>(random() % 12);
    for (int i = 0; i < count; ++i) {
      const uint32_t start = random() % 80;
      // Lengths run from 0 to 29, so empty scopes occur, and a start of up to 79 can lie outside
      // the first scope. The largest end is 79 + 29 = 108, below the 120 checked.
      const uint32_t end = start + random() % 30;
      scopes.push_back(scopes_of({{start, end}})[0]);
    }
    expect_same_as_scan(scopes, 120);
  }
}

TEST(ScopeIndex, AgreesWithTheScanOnTheCorpus) {
  const auto& files = corpus_files();
  if (files.empty()) GTEST_SKIP() << corpus_location();
  size_t queries = 0;
  for (const CorpusFile& file : files) {
    const syntax::ParseResult parsed = syntax::parse_source(file.text);
    const SemanticModel model = build_semantic_model(parsed.root);
    ASSERT_EQ(model.scope_index.scope_count(), model.scopes.size()) << file.path;
    // The assertion returns from the lambda only, so a mismatch does not stop the remaining
    // queries.
    auto check = [&](uint32_t offset) {
      ++queries;
      ASSERT_EQ(model.scope_index.innermost(offset), innermost_scope_by_scan(model.scopes, offset))
          << file.path << " offset " << offset;
    };
    for (const Scope& scope : model.scopes) {
      for (uint32_t offset : {scope.start, scope.start + 1, scope.end, scope.end + 1}) check(offset);
      // The offsets are unsigned, so subtracting 1 from a start of 0 would wrap around.
      if (scope.start > 0) check(scope.start - 1);
    }
    for (const Reference& reference : model.references) check(reference.start);
  }
  EXPECT_GT(queries, 0u);
}

}  // namespace
}  // namespace quelm::semantic
