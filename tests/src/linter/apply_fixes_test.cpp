/*
 * Checks which fixes from a list of diagnostics are applied to a text, and what text and count
 * come out. The table gives the fixes in groups; each group becomes the fixes of one diagnostic
 * before the list goes to `apply_fixes`. Offsets are bytes into the original text, with the end
 * exclusive. A range that does not fit the text is an error of the caller and throws.
 */
#include <gtest/gtest.h>

#include "common/invariant.hpp"
#include "linter/fix.hpp"

namespace quelm::linter {
namespace {

constexpr Applicability SAFE = Applicability::Safe;
constexpr Applicability UNSAFE = Applicability::Unsafe;

// One diagnostic per group of fixes, in the order given.
std::vector<Diagnostic> diagnostics_with(const std::vector<std::vector<Fix>>& groups) {
  std::vector<Diagnostic> list;
  for (const std::vector<Fix>& fixes : groups) {
    // Every diagnostic gets the same rule and the range 0 to 0, so only the fixes' own ranges can
    // decide the outcome.
    Diagnostic& diagnostic = list.emplace_back(Diagnostic::make("some-rule", 0, 0, "body"));
    diagnostic.fixes = fixes;
  }
  return list;
}

// Equal start and end make an insertion, and empty content makes a deletion.
Fix edit(uint64_t start, uint64_t end, std::string content, Applicability applicability = SAFE) {
  return Fix{"Edit", std::move(content), start, end, applicability};
}

TEST(ApplyFixes, Table) {
  struct Case {
    const char* name;
    std::string text;
    std::vector<std::vector<Fix>> groups;
    bool allow_unsafe;
    std::string expected;
    size_t applied;
  };
  // In `x y z`, deleting 0 to 1 first would leave four bytes, and the edit at 4 to 5 would miss
  // its target. In the last row both fixes belong to one diagnostic, so fixes are weighed one by
  // one, not per diagnostic.
  const std::vector<Case> cases = {
      {"nothing to apply", "a == b", {}, false, "a == b", 0},
      {"a replacement", "a == b", {{edit(2, 4, "===")}}, false, "a === b", 1},
      {"edits apply from the last, offsets stay valid",
       "x y z",
       {{edit(4, 5, "zz")}, {edit(0, 1, "")}},
       false,
       " y zz",
       2},
      {"overlap: the smaller start wins", "abcdef", {{edit(2, 5, "X")}, {edit(1, 3, "Y")}}, false, "aYdef", 1},
      {"overlap on one start: the smaller end wins",
       "abcdef",
       {{edit(1, 4, "X")}, {edit(1, 2, "Y")}},
       false,
       "aYcdef",
       1},
      {"touching ranges are both taken", "abcd", {{edit(0, 2, "X")}, {edit(2, 4, "Y")}}, false, "XY", 2},
      {"insertions at one offset keep collection order",
       "ab",
       {{edit(1, 1, "1")}, {edit(1, 1, "2")}},
       false,
       "a12b",
       2},
      {"an unsafe fix waits for the flag", "a == b", {{edit(2, 4, "===", UNSAFE)}}, false, "a == b", 0},
      {"with the flag it is taken", "a == b", {{edit(2, 4, "===", UNSAFE)}}, true, "a === b", 1},
      {"a skipped unsafe fix does not block a safe one",
       "abc",
       {{edit(0, 3, "X", UNSAFE), edit(1, 2, "Y")}},
       false,
       "aYc",
       1},
  };
  for (const Case& c : cases) {
    AppliedFixes result = apply_fixes(c.text, diagnostics_with(c.groups), c.allow_unsafe);
    EXPECT_EQ(result.text, c.expected) << c.name;
    EXPECT_EQ(result.applied, c.applied) << c.name;
  }
}

TEST(ApplyFixes, RangeOutsideTheTextIsABrokenInvariant) {
  EXPECT_THROW((void)apply_fixes("ab", diagnostics_with({{edit(1, 9, "")}}), false), InvariantError);
  // `ä` takes two bytes in UTF-8, so 1 to 2 lies within the length but starts in the middle of a
  // character.
  EXPECT_THROW((void)apply_fixes("ä", diagnostics_with({{edit(1, 2, "")}}), false), InvariantError);
}

}  // namespace
}  // namespace quelm::linter
