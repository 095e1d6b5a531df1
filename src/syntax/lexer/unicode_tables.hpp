#pragma once
// The generated identifier tables behind `is_identifier_start` and
// `is_identifier_char`. The data is in unicode_tables.cpp, which
// scripts/gen_unicode_tables.py writes from Unicode 17.0 character data.

#include <span>

namespace quelm::syntax::unicode_tables {

// An inclusive range of code points.
struct CodePointRange {
  char32_t first;
  char32_t last;
};

// Sorted, disjoint and non-adjacent; non-ASCII code points only (the lookups
// answer ASCII by their own rules). The start table holds U+1F8B2, which the
// start test rejects before searching.
extern const std::span<const CodePointRange> IDENTIFIER_START_RANGES;
extern const std::span<const CodePointRange> IDENTIFIER_CHAR_RANGES;

}  // namespace quelm::syntax::unicode_tables
