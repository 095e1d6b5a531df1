// Random edits and typing sessions over the corpus: every reparse, whatever
// path it takes, equals a full parse of the new text.

#include <array>
#include <random>

#include <gtest/gtest.h>

#include "support/corpus_files.hpp"
#include "syntax/parse_difference.hpp"
#include "syntax/reparse.hpp"

using namespace quelm::syntax;

namespace {

constexpr std::array<std::string_view, 30> INSERTIONS{
    "x", "abc",    "in", "end", "0",  "12", "e", "+",  "=",    "==",     "(",      ")",          "[", "]", "\"",
    "'", "\"\"\"", "#",  "#=",  "=#", "$(", "$", "\n", "\r\n", "\u00e9", "\u4e2d", "\U0001F600", " ", ",", "`"};

// Every random choice draws from this one seeded generator, so with the same standard library and
// corpus a failing round comes back on the next run.
struct Session {
  std::mt19937 random;

  // Gives 0 to n - 1. n must not be 0, as n - 1 would then wrap to the largest uint64_t.
  uint64_t below(uint64_t n) { return std::uniform_int_distribution<uint64_t>(0, n - 1)(random); }

  uint64_t boundary(std::string_view text) {
    // The + 1 makes the end of the text a possible offset and keeps the argument above 0 for an
    // empty text.
    uint64_t offset = below(text.size() + 1);
    while (!is_char_boundary(text, offset)) --offset;
    return offset;
  }

  // An insertion, a deletion within a few bytes or across lines, or a
  // replacement, at character boundaries.
  SourceEdit edit_of(std::string_view text) {
    uint64_t start = boundary(text);
    uint64_t end = start;
    // 0 inserts, 1 deletes and 2 replaces up to 4 bytes, 3 replaces up to 80, before the end is
    // moved to a character boundary. At the end of the text nothing can be removed: 1 becomes an
    // empty edit, 2 and 3 insert.
    uint64_t choice = below(4);
    if (choice >= 1 && start < text.size()) {
      end = std::min<uint64_t>(text.size(), start + 1 + below(choice == 3 ? 80 : 4));
      while (!is_char_boundary(text, end)) ++end;
    }
    std::string inserted = choice == 1 ? "" : std::string(INSERTIONS[below(INSERTIONS.size())]);
    return {start, end, inserted};
  }
};

TEST(ReparseCorpus, RandomSessionsEqualAFullParse) {
  const auto& files = corpus_files();
  if (files.empty()) GTEST_SKIP() << corpus_location();
  Session session{std::mt19937(37)};
  std::array<int, 4> paths{};
  int checked = 0;
  for (size_t f = 0; f < files.size(); f += 7) {
    std::string text = files[f].text;
    ParseResult parse = parse_source(text);
    for (int round = 0; round < 12; ++round) {
      std::vector<SourceEdit> log;
      std::string next = text;
      // Rounds 0, 3, 6 and 9 log one to six edits, the others exactly one.
      uint64_t count = 1 + session.below(round % 3 == 0 ? 6 : 1);
      for (uint64_t k = 0; k < count; ++k) {
        log.push_back(session.edit_of(next));
        next = apply_source_edit(log.back(), next);
      }
      DocumentParse result = reparse_document(text, parse, log, next);
      ++paths[static_cast<size_t>(result.path)];
      ++checked;
      std::optional<std::string> difference = parse_difference(result.parse, parse_source(next));
      ASSERT_FALSE(difference) << files[f].path << " round " << round << " path " << static_cast<int>(result.path)
                               << ": " << *difference;
      text = std::move(next);
      // The next round starts from the reparsed result, not from a fresh parse, so up to twelve
      // reparses build on each other.
      parse = std::move(result.parse);
    }
  }
  RecordProperty("token", paths[1]);
  RecordProperty("subtree", paths[2]);
  // Full parses alone would pass the comparison above, so both incremental paths must have been
  // taken at least once.
  EXPECT_GT(paths[static_cast<size_t>(ParsePath::Token)], 0);
  EXPECT_GT(paths[static_cast<size_t>(ParsePath::Subtree)], 0);
}

}  // namespace
