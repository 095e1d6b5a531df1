// The golden-file harness itself: case files read and written back exactly,
// malformed files refused, and the runner's failures and rewrites.

#include "support/golden.hpp"

#include <cctype>

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include "common/file_io.hpp"
#include "support/golden_file.hpp"
#include "support/golden_text.hpp"
#include "support/line_diff.hpp"
#include "support/temp_tree.hpp"

using namespace quelm;
using namespace quelm::testing;
using namespace quelm::testing::golden;

namespace {

// Texts whose bytes plain lines cannot all carry, and some they can.
const std::string TEXTS[] = {
    "",
    "x",
    "a\nb",
    "x\n",
    "\n",
    "\n\nx",
    "a\n\n",
    "a\r\nb\r\n",
    "\tx",
    "x ",
    "  ",
    "a \nb",
    "e\xCC\x81",      // e and a combining acute accent
    "\xC2\xA0",       // no-break space
    "\xEF\xBB\xBFx",  // byte order mark
    std::string("\0x", 2),
    "\xFF\xFE",  // not UTF-8
    "--- x",
    "a\n=== y",
    "a\\b\\n",
    "\xC3\xA9\xE2\x88\x88\xC2\xB5",  // é∈µ
    "\\u{a0}\\x20",
};

// Builds a file with one case and a single `out` section. The line numbers stay 0 because the
// round trip compares texts, not positions.
CaseFile one_case(std::string_view source, std::string_view output) {
  CaseFile file;
  file.preamble = {"A file of one case."};
  file.cases.push_back({"name", 0, std::string(source), {{"out", std::string(output), 0}}});
  return file;
}

TEST(GoldenFile, EveryTextReadsBackExactly) {
  for (const std::string& text : TEXTS) {
    // The text serves as an output both without and with a closing newline, because the two can
    // need different forms: "x" as an output has to be escaped, while "x\n" is the plain line `x`.
    for (const std::string& output : {text, text + "\n"}) {
      std::string written = write_case_file(one_case(text, output));
      Result<CaseFile> read = read_case_file(written);
      ASSERT_TRUE(read) << read.error() << "\n" << written;
      ASSERT_EQ(read->cases.size(), 1u) << written;
      EXPECT_EQ(read->cases[0].source, text) << written;
      ASSERT_EQ(read->cases[0].sections.size(), 1u) << written;
      EXPECT_EQ(read->cases[0].sections[0].text, output) << written;
      // Writing what was read must give the same bytes again, otherwise an update would keep
      // changing files that are already right.
      EXPECT_EQ(write_case_file(*read), written);
    }
  }
}

// The role matters as much as the bytes. "x\n" is escaped as a source, since its last newline
// would leave a blank line that reading drops, but "ROOT@0..1\n" is plain as an output, where that
// newline is implied. A backslash followed by `t` is visible and stays plain; a real tab does not.
TEST(GoldenFile, PlainWhereEveryByteShows) {
  struct Case {
    std::string_view text;
    TextRole role;
    bool escaped;
  } cases[] = {
      {"[a, b]", TextRole::Source, false},
      {"a\n  b", TextRole::Source, false},
      {"\xC3\xA9 \xE2\x88\x88", TextRole::Source, false},
      {"a\\tb", TextRole::Source, false},
      {"", TextRole::Source, false},
      {"x\n", TextRole::Source, true},
      {"a\tb", TextRole::Source, true},
      {"x ", TextRole::Source, true},
      {"ROOT@0..1\n", TextRole::Output, false},
      {"", TextRole::Output, false},
      {"ROOT@0..1", TextRole::Output, true},
      {"a\n\n", TextRole::Output, true},
  };
  for (const Case& c : cases) EXPECT_EQ(write_text(c.text, c.role).escaped, c.escaped) << c.text;
}

// Fixes how the written layout maps to texts: blank lines inside a section count, those before the
// next header do not, and a source stands either right after its header or in a section of its
// own.
TEST(GoldenFile, ReadsWhatAReviewerSees) {
  Result<CaseFile> file = read_case_file(
      "Free text.\n"
      "\n"
      "=== first\n"
      "a\n"
      "  b\n"
      "--- out\n"
      "line 1\n"
      "\n"
      "line 3\n"
      "\n"
      "\n"
      "===\n"
      "--- source (escaped)\n"
      "x\\r\\n\n"
      "\\t\\u{a0}\\x20\\\\\n"
      "--- out\n"
      "--- more (escaped)\n"
      "no newline\n");
  ASSERT_TRUE(file) << file.error();
  EXPECT_EQ(file->preamble, std::vector<std::string>{"Free text."});
  ASSERT_EQ(file->cases.size(), 2u);
  const golden::Case& first = file->cases[0];
  EXPECT_EQ(first.name, "first");
  EXPECT_EQ(first.line, 3u);
  EXPECT_EQ(first.source, "a\n  b");
  ASSERT_EQ(first.sections.size(), 1u);
  EXPECT_EQ(first.sections[0].text, "line 1\n\nline 3\n");
  EXPECT_EQ(first.sections[0].line, 6u);
  const golden::Case& second = file->cases[1];
  EXPECT_EQ(second.name, "");
  // The two escaped lines are joined with nothing between them: the only newline is the written
  // `\n` after `\r`, and the tab follows it directly.
  EXPECT_EQ(second.source, "x\r\n\t\xC2\xA0 \\");
  ASSERT_EQ(second.sections.size(), 2u);
  // A section without lines is the empty text, not a single newline.
  EXPECT_EQ(second.sections[0].text, "");
  // Escaped lines imply no closing newline, unlike the plain lines of an output.
  EXPECT_EQ(second.sections[1].text, "no newline");
}

// Each row pairs a bad file with the line that must be blamed. A source given twice has two
// messages: one when the section directly follows the text under the header, another when a
// different section stands between. The last two rows hold a surrogate and the first number past
// the Unicode range.
TEST(GoldenFile, RefusesMalformedFiles) {
  struct Case {
    std::string_view text;
    std::string_view error;
  } cases[] = {
      {"--- out\nx\n", "line 1: a section before the first case header"},
      {"===\nx\n----\n", "line 3: `----` is neither a case header"},
      {"===\nx\n--- Out\n", "line 3: `--- Out` is neither"},
      {"====\n", "line 1: `====` is neither"},
      {"===\nx\n--- out\na\n--- out\nb\n", "line 5: a second `out` section"},
      {"===\nx\n--- source\ny\n", "line 3: the source is written both after the header and as a section"},
      {"===\nx\n--- out\n--- source\n", "line 4: a second `source` section"},
      {"===\r\nx\n", "line 1: a carriage return"},
      {"===\nx\ty\n", "line 2: a plain line holds only visible characters"},
      {"===\nx \n", "line 2: a plain line holds only visible characters"},
      {"===\n--- source (escaped)\na\\q\n", "line 3: unknown escape `\\q`"},
      {"===\n--- source (escaped)\na\\\n", "line 3: a `\\` ends the line"},
      {"===\n--- source (escaped)\n\\x4\n", "line 3: `\\x` needs two hexadecimal digits"},
      {"===\n--- source (escaped)\n\\u{d800}\n", "line 3: `\\u` needs a Unicode scalar value"},
      {"===\n--- source (escaped)\n\\u{110000}\n", "line 3: `\\u` needs a Unicode scalar value"},
  };
  for (const Case& c : cases) {
    Result<CaseFile> file = read_case_file(c.text);
    ASSERT_FALSE(file) << c.text;
    // The row holds only a part of the message, so wording around it may change freely.
    EXPECT_NE(file.error().find(c.error), std::string::npos) << file.error();
  }
}

TEST(LineDiff, ShowsChangesInContext) {
  std::string expected, actual;
  for (int i = 0; i < 12; ++i) {
    expected += "line " + std::to_string(i) + "\n";
    actual += (i == 6 ? "line six" : "line " + std::to_string(i)) + "\n";
  }
  EXPECT_EQ(line_diff(expected, actual),
            "  ...\n"
            "  line 3\n  line 4\n  line 5\n"
            "- line 6\n"
            "+ line six\n"
            "  line 7\n  line 8\n  line 9\n"
            "  ...\n");
  // Differences a plain line would hide.
  EXPECT_EQ(line_diff("a\nb\n", "a\nb"), "  a\n- b\n+ b   (no newline at the end)\n");
  // Only the blank at the end is escaped; the one between `a` and `b` is visible from its
  // neighbours.
  EXPECT_EQ(line_diff("a\tb\n", "a b \n"), "- a\\tb\n+ a b\\x20\n");
}

// ----- the runner, over a program that prints its source in capitals and,
// for a source with a digit, a note

std::vector<GoldenOutput> shout(std::string_view source) {
  std::string upper(source);
  // The cast keeps bytes above 127 from reaching `toupper` as negative values, for which it is
  // undefined.
  for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  bool digit = upper.find_first_of("0123456789") != std::string::npos;
  // The `true` marks the note as an output whose section a case may omit while it is empty: "ab"
  // gives "AB\n" and no note, "a1" gives "A1\n" and "has a digit\n".
  return {{"upper", upper + "\n"}, {"note", digit ? "has a digit\n" : "", true}};
}

// Also the exact result the update test expects, so it has to keep the writer's layout, including
// the blank line between cases. The first case has no `note` section because its source has no
// digit.
const std::string_view MATCHING =
    "Cases for the runner.\n"
    "\n"
    "=== letters\n"
    "ab\n"
    "--- upper\n"
    "AB\n"
    "\n"
    "===\n"
    "a1\n"
    "--- upper\n"
    "A1\n"
    "--- note\n"
    "has a digit\n";

// The failures that checking the file gives, and its text afterwards.
struct Checked {
  std::vector<std::string> failures;
  std::string text;
};

// Runs the real check on a temporary copy and catches its failures, so that an expected failure
// does not fail the calling test. The reporter lives in an inner scope so that normal reporting is
// back before the results are read, and the file is read while its folder still exists.
Checked check_text(std::string_view text, bool update = false) {
  TempTree folder;
  std::filesystem::path path = folder.file("cases.golden", text);
  // Without `update` the variable is unset rather than left alone; otherwise a test run started
  // with it set would rewrite the files that should fail.
  ScopedEnvironment environment("UPDATE_GOLDEN", update ? std::optional<std::string>("1") : std::nullopt);
  ::testing::TestPartResultArray results;
  {
    ::testing::ScopedFakeTestPartResultReporter reporter(
        ::testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD, &results);
    check_golden_file(path, shout);
  }
  Checked checked;
  for (int i = 0; i < results.size(); ++i) checked.failures.push_back(results.GetTestPartResult(i).message());
  checked.text = read_text_file(path).value_or("(unreadable)");
  return checked;
}

TEST(GoldenRunner, PassesAMatchingFileAndLeavesItAlone) {
  for (bool update : {false, true}) {
    Checked checked = check_text(MATCHING, update);
    // The streamed message is evaluated only when the expectation fails, so the index is never
    // used on an empty list.
    EXPECT_TRUE(checked.failures.empty()) << checked.failures[0];
    EXPECT_EQ(checked.text, MATCHING);
  }
}

TEST(GoldenRunner, FailsOnAnyChangedByte) {
  std::string_view expected = "--- upper\nAB\n";
  // Points at the `B` of "AB": the end of the found text, back over the newline and one character
  // more.
  size_t at = MATCHING.find(expected) + expected.size() - 2;
  // `C` is another letter and `b` differs only in case; both must count as a change.
  for (char replacement : {'C', 'b'}) {
    std::string changed(MATCHING);
    changed[at] = replacement;
    Checked checked = check_text(changed);
    ASSERT_EQ(checked.failures.size(), 1u) << replacement;
    const std::string& failure = checked.failures[0];
    EXPECT_NE(failure.find("case `letters`\nsource:\n    ab\n`--- upper` differs"), std::string::npos) << failure;
    // The `+` side is what the program printed, the `-` side what the file holds.
    EXPECT_NE(failure.find("+ AB\n"), std::string::npos) << failure;
    // A check without update reports the difference and leaves the wrong text in place.
    EXPECT_EQ(checked.text, changed);
  }
}

TEST(GoldenRunner, FailsOnMissingAndUnknownSections) {
  Checked missing = check_text("===\nab\n");
  // The source has no digit, so the absent `note` adds no second failure.
  ASSERT_EQ(missing.failures.size(), 1u);
  EXPECT_NE(missing.failures[0].find("no `--- upper` section; the output is:\n+ AB\n"), std::string::npos)
      << missing.failures[0];
  // A note may be left out only while the program prints none.
  Checked note = check_text("===\nx1\n--- upper\nX1\n");
  ASSERT_EQ(note.failures.size(), 1u);
  EXPECT_NE(note.failures[0].find("no `--- note` section"), std::string::npos) << note.failures[0];
  Checked unknown = check_text("===\nab\n--- upper\nAB\n--- lower\nab\n");
  ASSERT_EQ(unknown.failures.size(), 1u);
  EXPECT_NE(unknown.failures[0].find("line 5: the test prints no `lower`"), std::string::npos) << unknown.failures[0];
  // A file without cases fails, so an emptied file cannot pass by checking nothing.
  EXPECT_EQ(check_text("").failures.size(), 1u);
  EXPECT_EQ(check_text("===\nx\ty\n").failures.size(), 1u);
}

// One rewrite covers a stale section (`OLD`), a section the program does not print (`lower`), a
// case with no sections at all, and the missing blank lines; names, sources and preamble stay.
TEST(GoldenRunner, UpdateRewritesTheExpectedSections) {
  Checked updated = check_text(
      "Cases for the runner.\n"
      "=== letters\n"
      "ab\n"
      "--- upper\n"
      "OLD\n"
      "--- lower\n"
      "ab\n"
      "===\n"
      "a1\n",
      true);
  EXPECT_TRUE(updated.failures.empty()) << updated.failures[0];
  EXPECT_EQ(updated.text, MATCHING);
  // A malformed file is not touched.
  Checked malformed = check_text("===\nx\ty\n", true);
  // Update mode does not hide a file that cannot be read as cases: it still fails once.
  EXPECT_EQ(malformed.failures.size(), 1u);
  EXPECT_EQ(malformed.text, "===\nx\ty\n");
}

}  // namespace
