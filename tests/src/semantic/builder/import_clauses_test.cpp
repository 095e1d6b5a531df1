/*
 * Checks how `using` and `import` statements are split into paths, items, relative levels, aliases
 * and interpolations. Each source is parsed by snippet_node, its first statement is handed to
 * parse_import_clauses, and the resulting ImportClauses is flattened to one line that a table can
 * compare. The flattening is layered: the clause text is built from lists of entries, and those
 * from single entries. That text leaves out positions, so a second test spells the ranges of one
 * statement instead.
 */
#include <string>
#include <string_view>

#include <gtest/gtest.h>

#include "reader_snippets.hpp"
#include "semantic/syntax_readers.hpp"

namespace quelm::semantic {
namespace {

using testing::snippet_node;

// Ranges are half-open: the one-letter `g` at offset 12 spells as "12..13".
std::string range_of(TextRange range) { return std::to_string(range.start) + ".." + std::to_string(range.end); }

// `(2)Parent`, `A.B as C`, `A$`: the relative level when there is one, the
// segments, the alias and a "$" when interpolated.
std::string entry_text(const ImportPathEntry& entry) {
  std::string out;
  // Level 0 means no leading dots and adds nothing, so `A` spells as "A" while `.Sub` spells as
  // "(1)Sub".
  if (entry.relative_level > 0) out.append("(").append(std::to_string(entry.relative_level)).append(")");
  // The dot goes only between segments, so `using ..`, which has a level but no segments, spells
  // as just "(2)".
  for (size_t i = 0; i < entry.segments.size(); ++i) out.append(i > 0 ? "." : "").append(entry.segments[i].text);
  if (entry.alias) out.append(" as ").append(entry.alias->text);
  // An interpolated part is not a segment: `A.$x` keeps the one segment `A` and sets the flag,
  // giving "A$" with no dot.
  if (entry.interpolated) out.append("$");
  return out;
}

std::string entries_text(const std::vector<ImportPathEntry>& entries) {
  std::string out;
  for (const ImportPathEntry& entry : entries) out.append(out.empty() ? "" : ", ").append(entry_text(entry));
  return out;
}

// "paths : items", the colon only when the statement has one.
std::string clauses_text(const ImportClauses& clauses) {
  std::string out = entries_text(clauses.paths);
  if (!clauses.items) return out;
  out += " :";
  // A present but empty list differs from an absent one: `using A:` gives "A :", `using A` gives
  // "A".
  return clauses.items->empty() ? out : out + " " + entries_text(*clauses.items);
}

TEST(ImportClauses, ReadPathsItemsLevelsAliasesAndInterpolations) {
  struct Case {
    std::string_view source;
    std::string_view expected;
  };
  // clang-format off
  const Case cases[] = {
      {"using A", "A"},
      {"using A.B, C", "A.B, C"},
      {"import ..Parent: f, g as h", "(2)Parent : f, g as h"},
      {"using A: @mac", "A : @mac"},
      {"using A: @m as @n, B.@p", "A : @m as @n, B.@p"},
      {"import Base: +, show, ==", "Base : +, show, =="},
      {"using A:", "A :"},
      {"import A as B", "A as B"},
      {"import A.B as C", "A.B as C"},
      {"import A.as", "A.as"},
      {"using .Sub", "(1)Sub"},
      {"using ..", "(2)"},
      {"using ...X", "(3)X"},
      {"using .+", "(1)+"},
      {"import A.:+", "A.+"},
      {"import Base.:(==)", "Base.=="},
      {"import A.B...", "A.B..."},
      {"import A.$x, $y", "A$, $"},
      {"using $x.B", "B"},
      {"import A $", "A$"},
      {"using A: x $", "A : x$"},
      {"import A: $x", "A : $"},
      {"using A: b: c", "A :"},
  };
  // clang-format on
  for (const Case& c : cases) {
    SCOPED_TRACE(c.source);
    EXPECT_EQ(clauses_text(parse_import_clauses(snippet_node(c.source))), c.expected);
  }
}

// Segments carry their tokens' ranges, a macro its whole name's, an alias its
// own; an entry spans its IMPORT_PATH or IMPORT_ALIAS node.
TEST(ImportClauses, RangesOfSegmentsAliasesAndEntries) {
  // Offsets in the snippet: `..P` covers 7 to 10, `g as h` 12 to 18 and `@m as @n` 20 to 28.
  std::string out;
  ImportClauses clauses = parse_import_clauses(snippet_node("import ..P: g as h, @m as @n"));
  for (const ImportPathEntry& entry : clauses.paths) out.append(range_of(entry.range)).append(";");
  // The list and each alias below are dereferenced unchecked, so the snippet must keep its colon
  // and an alias on both items.
  for (const ImportPathEntry& entry : *clauses.items) {
    out.append(" ").append(range_of(entry.range));
    for (const PathSegment& segment : entry.segments) out.append(" ").append(range_of(segment.range));
    out.append(" as ").append(range_of(entry.alias->range)).append(";");
  }
  EXPECT_EQ(out, "7..10; 12..18 12..13 as 17..18; 20..28 20..22 as 26..28;");
  // The entry starts at 7 with its dots, but its segment starts at 9, because the dots count only
  // towards the level.
  EXPECT_EQ(clauses.paths[0].segments[0].range.start, 9u);
}

}  // namespace
}  // namespace quelm::semantic
