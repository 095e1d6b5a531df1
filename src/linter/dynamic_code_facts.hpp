#pragma once
// Where a file's code may do what its tree does not show: its macro calls,
// its quotes and the dynamic-code flags, with a table for asking whether a
// range lies inside one of them.

#include <cstdint>
#include <vector>

#include "semantic/dynamic_code.hpp"
#include "syntax/syntax_tree.hpp"

namespace quelm::linter {

// Code the tree does not show the effect of, and where macros and quotes are.
struct DynamicCodeFacts {
  std::vector<syntax::TextRange> macro_calls;  // every MACRO_CALL, in preorder
  std::vector<syntax::TextRange> quoted;       // every QUOTE_EXPR and QUOTE_SYM, in preorder
  semantic::DynamicCodeFlags flags;
  // The starts of both lists' ranges in ascending order, and at each the
  // farthest end that a range starting there or before reaches: a range
  // lies inside one of the lists' when the last start at or before its own
  // reaches its end. Filled by index_covering_ranges.
  std::vector<uint32_t> covering_starts;
  std::vector<uint32_t> covering_reach;
};

// Fills the covering table from the two lists, each sorted by start (as a
// preorder lists them).
void index_covering_ranges(DynamicCodeFacts& facts);

}  // namespace quelm::linter
