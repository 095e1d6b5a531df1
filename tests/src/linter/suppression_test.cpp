/*
 * Checks how suppression comments are read from parsed source, indexed, and then applied to
 * diagnostics. The scanning tests parse a small source, run scan_suppressions on its root and
 * compare the directives found with a text dump, while later tests feed the resulting set to
 * filter_suppressed and is_suppressed. Directives are identified by their position in
 * set.directives: the indexes store it, and the use flags returned by filtering follow the same
 * order. That is why the tests check the number of directives before relying on positions.
 */
#include "linter/suppression.hpp"

#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "syntax/parse.hpp"

namespace quelm::linter {
namespace {

// Indexed by the numeric value of the directive's kind, so the order here must follow the
// enumerators: 0 prints Line, 1 FileRule and 2 FileBlanket. Reordering the enum without this table
// would mislabel the dumps.
constexpr std::string_view KIND_WORDS[] = {"Line", "FileRule", "FileBlanket"};

// "Kind rule [reason] {covered text}" per directive, one per line.
std::string describe(const SuppressionSet& set, std::string_view source) {
  // Absent parts are left out of the dump instead of printed empty, so "FileBlanket" alone means
  // that rule, reason and covered range are all missing.
  std::string out;
  for (const Suppression& d : set.directives) {
    out += KIND_WORDS[static_cast<size_t>(d.kind)];
    if (d.rule) {
      out += " " + d.rule->id;
      // Byte ranges do not show in the dump, so they are checked here against the source. A range
      // that is off by one fails even when the id itself was read correctly.
      EXPECT_EQ(source.substr(d.rule->start, d.rule->end - d.rule->start), d.rule->id);
    }
    if (d.reason) out += " [" + *d.reason + "]";
    if (d.covered) out += " {" + std::string(source.substr(d.covered->start, d.covered->end - d.covered->start)) + "}";
    EXPECT_EQ(source.substr(d.comment_range.start, d.comment_range.end - d.comment_range.start), d.comment);
    out += "\n";
  }
  return out;
}

// The expected dump holds one line per directive, and an empty string means that the source must
// yield no directive.
struct ScanCase {
  const char* source;
  const char* directives;
};

// Several rows pin down where a part ends. In "r:   " the reason is blank after trimming and so
// counts as absent, while in "unused-binding second word: why" the rule stops at the first space,
// the other words are dropped and the reason still starts after the colon. A directive at the end
// of a code line, or with no statement after it, is reported without a covered range.
TEST(Suppressions, ScanReadsDirectives) {
  const ScanCase cases[] = {
      {"# quelm-ignore unused-binding: kept for C\nx = 1\n", "Line unused-binding [kept for C] {x = 1}\n"},
      {"#quelm-ignore unused-binding\nx = 1\n", "Line unused-binding {x = 1}\n"},
      {"# quelm-ignore\nx = 1\n", "Line {x = 1}\n"},
      {"# quelm-ignore: why\nx = 1\n", "Line [why] {x = 1}\n"},
      {"# quelm-ignore-file: generated code\n", "FileBlanket [generated code]\n"},
      {"# quelm-ignore-file\n", "FileBlanket\n"},
      {"# quelm-ignore-file length-zero\n", "FileRule length-zero\n"},
      {"# quelm-ignore-file length-zero extra: why\n", "FileRule length-zero [why]\n"},
      {"# quelm-ignore unused-binding second word: why\ny\n", "Line unused-binding [why] {y}\n"},
      {"# quelm-ignore r:   \ny\n", "Line r {y}\n"},
      {"# quelm-ignore r:\u00a0reason\u3000\ny\n", "Line r [reason] {y}\n"},
      // Letters straight after the word are the rule.
      {"# quelm-ignoreabc\ny\n", "Line abc {y}\n"},
      {"# quelm-ignore-filex\n", "FileRule x\n"},
      // A rule id ends at Unicode white space too.
      {"# quelm-ignore r\u2003tail\ny\n", "Line r {y}\n"},
      {"# quelm-ignore r\n", "Line r\n"},
      {"x = 1  # quelm-ignore r\n", "Line r\n"},
      // The word in a string and twice in one comment: one directive.
      {"x = \"quelm-ignore\"  # quelm-ignore r quelm-ignore\n", "Line r\n"},
      {"#= quelm-ignore r =#\ny\n", ""},
      {"# quelm ignore r\ny\n", ""},
      {"x = \"# quelm-ignore r\"\ny\n", ""},
      // Inside a block the next statement; at its end what follows the block.
      {"function f()\n    # quelm-ignore r\n    g()\nend\n", "Line r {g()}\n"},
      {"function f()\n    g()\n    # quelm-ignore r\nend\n", "Line r {end}\n"},
      // Nothing after its parent keeps climbing to the next element out.
      {"begin\n    if a\n        b\n        # quelm-ignore r\n    end\nend\nz\n", "Line r {end}\n"},
      {"module M\nf() = 1\n# quelm-ignore r\nend\n", "Line r {end}\n"},
  };
  // Both overloads run on the same tree and must give the same dump, so a change to one scan that
  // is not made in the other shows up here.
  for (const ScanCase& c : cases) {
    syntax::ParseResult parsed = syntax::parse_source(c.source);
    EXPECT_EQ(describe(scan_suppressions(parsed.root), c.source), c.directives) << c.source;
    // The scan that searches the text finds the same.
    EXPECT_EQ(describe(scan_suppressions(parsed.root, c.source), c.source), c.directives) << c.source;
  }
}

// The climb stops at the root: a directive deep at the end of the file covers nothing.
TEST(Suppressions, ClimbEndsAtTheRoot) {
  // The source ends without a line break or a closing end, so nothing follows the comment at any
  // level of the tree.
  std::string source = "f(x) = begin\n    x\n    # quelm-ignore r";
  syntax::ParseResult parsed = syntax::parse_source(source);
  SuppressionSet set = scan_suppressions(parsed.root);
  // A fatal check, because the next line reads element 0.
  ASSERT_EQ(set.directives.size(), 1u);
  EXPECT_FALSE(set.directives[0].covered.has_value());
}

// The numbers expected in the indexes are positions in set.directives. The five comments become 0
// to 4: 0 goes to blanket, 1 to file_rules under a, and 2 to line_rules under b. Directives 3 and
// 4 stay in the list but in none of the indexes checked here.
TEST(Suppressions, IndexesByKind) {
  std::string source =
      "# quelm-ignore-file\n# quelm-ignore-file a\n# quelm-ignore b\nx\n# quelm-ignore\ny\n# quelm-ignore c\n";
  syntax::ParseResult parsed = syntax::parse_source(source);
  SuppressionSet set = scan_suppressions(parsed.root);
  ASSERT_EQ(set.directives.size(), 5u);
  EXPECT_EQ(set.blanket, (std::vector<uint32_t>{0}));
  EXPECT_EQ(set.file_rules.at("a"), (std::vector<uint32_t>{1}));
  ASSERT_EQ(set.line_rules.size(), 1u);  // the rule-less one and the one covering nothing are not indexed
  EXPECT_EQ(set.line_rules.at("b").at(0).index, 2u);
}

// The second argument is the offset at which the text starts in the file, and the returned range
// is shifted by it: length-zero has 11 bytes, so starting at 10 it ends at 21. A comma does not
// end an id, so "a,b c" gives "a,b". Empty text, or text that starts with the colon, names no
// rule.
TEST(Suppressions, ParseDirectiveRule) {
  EXPECT_EQ(parse_directive_rule("length-zero: x", 10), (SuppressedRule{"length-zero", 10, 21}));
  EXPECT_EQ(parse_directive_rule("a,b c", 0), (SuppressedRule{"a,b", 0, 3}));
  EXPECT_FALSE(parse_directive_rule("", 0).has_value());
  EXPECT_FALSE(parse_directive_rule(": reason", 0).has_value());
}

struct MatchCase {
  const char* name;
  const char* rule;
  const char* target;  // the diagnostic spans the first occurrence of this text
  bool suppressed;
  // One flag per directive in source order, so each row needs four entries to match the source
  // used below.
  std::vector<bool> used;
};

// Each row filters a single diagnostic, so the flags show exactly which directives matched it. The
// last directive covers nothing and stays unused in all rows, even those with its own rule id.
TEST(Suppressions, MatchingAndUseFlags) {
  const std::string source =
      "# quelm-ignore unused-binding: reason\n"  // 0
      "x = 1 + 2\n"
      "# quelm-ignore-file length-zero\n"  // 1
      "# quelm-ignore unused-binding\n"    // 2
      "y = 3\n"
      "z = 4\n"
      "# quelm-ignore unused-binding\n";  // 3, covers nothing
  const MatchCase cases[] = {
      {"inside the covered statement", "unused-binding", "1 + 2", true, {true, false, false, false}},
      {"the whole covered statement", "unused-binding", "x = 1 + 2", true, {true, false, false, false}},
      {"another rule", "unused-import", "1 + 2", false, {false, false, false, false}},
      {"rule ids are exact", "Unused-Binding", "1 + 2", false, {false, false, false, false}},
      {"outside the covered statement", "unused-binding", "z = 4", false, {false, false, false, false}},
      {"file rule anywhere, even above it", "length-zero", "1 + 2", true, {false, true, false, false}},
      {"second directive", "unused-binding", "y = 3", true, {false, false, true, false}},
      {"a directive's own comment",
       "unused-binding",
       "# quelm-ignore unused-binding: reason",
       false,
       {false, false, false, false}},
  };
  syntax::ParseResult parsed = syntax::parse_source(source);
  SuppressionSet set = scan_suppressions(parsed.root);
  ASSERT_EQ(set.directives.size(), 4u);
  for (const MatchCase& c : cases) {
    // The search takes the first match, so the target text must not occur earlier in the source
    // than the place meant.
    auto start = static_cast<uint32_t>(source.find(c.target));
    auto end = start + static_cast<uint32_t>(std::string_view(c.target).size());
    Diagnostics list = {Diagnostic::make(c.rule, start, end, "body")};
    // Filtering edits the list in place and returns the flags, so an empty list afterwards means
    // that the diagnostic was suppressed.
    SuppressionUse used = filter_suppressed(set, list);
    EXPECT_EQ(list.empty(), c.suppressed) << c.name;
    EXPECT_EQ(used, c.used) << c.name;
    // The query must agree with the filter for the same rule and range, though it gives back no
    // use flags.
    EXPECT_EQ(is_suppressed(set, c.rule, start, end), c.suppressed) << c.name;
  }
}

// Two directives that match one finding both count as used, and a
// blanket-suppression finding on a file directive is silenced only by
// another directive.
TEST(Suppressions, EveryMatchingDirectiveIsUsed) {
  // The first comment is 30 bytes long, which is why the blanket-suppression finding below spans 0
  // to 30.
  const std::string source =
      "# quelm-ignore-file: generated\n"
      "# quelm-ignore-file blanket-suppression\n"
      "# quelm-ignore r\n"
      "x = 1\n";
  syntax::ParseResult parsed = syntax::parse_source(source);
  SuppressionSet set = scan_suppressions(parsed.root);
  auto x = static_cast<uint32_t>(source.find("x = 1"));
  // Finding r is matched by directive 0, which is blanket, and by directive 2, which covers x = 1.
  // Finding q is matched by directive 0 alone. The third finding sits on directive 0 itself and is
  // removed by directive 1, which names its rule.
  Diagnostics list = {Diagnostic::make("r", x, x + 5, "a"), Diagnostic::make("q", x, x + 1, "b"),
                      Diagnostic::make("blanket-suppression", 0, 30, "c")};
  SuppressionUse used = filter_suppressed(set, list);
  EXPECT_TRUE(list.empty());
  EXPECT_EQ(used, (SuppressionUse{true, true, true}));

  // With the naming directive gone, the same finding survives and the blanket directive is not
  // marked as used.
  SuppressionSet blanket_only = scan_suppressions(syntax::parse_source("# quelm-ignore-file: generated\n").root);
  Diagnostics own = {Diagnostic::make("blanket-suppression", 0, 30, "c")};
  EXPECT_EQ(filter_suppressed(blanket_only, own), (SuppressionUse{false}));
  EXPECT_EQ(own.size(), 1u);
}

// Kept diagnostics keep their order.
TEST(Suppressions, FilterKeepsOrder) {
  const std::string source = "x\ny\n# quelm-ignore-file a\n";
  SuppressionSet set = scan_suppressions(syntax::parse_source(source).root);
  // Removed and kept entries alternate, so a filter that swaps elements to fill gaps would be
  // caught. The file rule a takes out the second and fourth, leaving bodies 1 and 3.
  Diagnostics list = {Diagnostic::make("c", 0, 1, "1"), Diagnostic::make("a", 0, 1, "2"),
                      Diagnostic::make("b", 2, 3, "3"), Diagnostic::make("a", 2, 3, "4")};
  filter_suppressed(set, list);
  ASSERT_EQ(list.size(), 2u);
  EXPECT_EQ(list[0].message.body, "1");
  EXPECT_EQ(list[1].message.body, "3");
}

}  // namespace
}  // namespace quelm::linter
