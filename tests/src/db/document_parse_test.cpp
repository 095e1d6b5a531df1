/*
 * Drives the choice of how a changed text is parsed: in full, by replacing a token, by parsing a
 * subtree again, or not at all. The choice rests on the edit log, which holds the last parse of a
 * file and the edits recorded since, and a new parse is stored back there. Whatever road is taken,
 * the tests compare the tree with one parsed from scratch, so the mode affects only the work done,
 * not the result.
 */
#include "db/document_parse.hpp"

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "syntax/parse_difference.hpp"

namespace quelm::db {
namespace {

using syntax::SourceEdit;

SharedText shared(std::string text) { return std::make_shared<const std::string>(std::move(text)); }

TEST(DocumentParse, FirstParseIsFullAndConsumesThePendingEdits) {
  EditLog log;
  // This edit has no earlier parse to apply to. It must not force an incremental parse, and it
  // must be gone afterwards so that the next parse doesn't replay it.
  log.record_text_edits(0, std::vector<SourceEdit>{{0, 0, "x"}});
  SharedText text = shared("x = 1\n");
  DocumentParseOutcome outcome = parse_with_edit_log(log, 0, text);
  EXPECT_EQ(outcome.mode, ParseMode::Full);
  // Compares pointers: the parse shares the given text instead of copying it.
  EXPECT_EQ(outcome.parse->text, text);
  EXPECT_EQ(log.last_parse(0), outcome.parse);
  EXPECT_TRUE(log.pending_edits(0).empty());
}

TEST(DocumentParse, BackToTheLastParsedTextGivesTheOldParseAndStoresNothing) {
  EditLog log;
  SharedParse first = parse_with_edit_log(log, 0, shared("f(x)\n")).parse;
  // The edits cancel out: the first turns the call into fg(x), the second removes the g again.
  log.record_text_edits(0, std::vector<SourceEdit>{{1, 1, "g"}, {1, 2, ""}});
  DocumentParseOutcome again = parse_with_edit_log(log, 0, shared("f(x)\n"));  // equal bytes, another value
  EXPECT_EQ(again.parse, first);
  // No mode means that nothing was parsed. As no parse was stored either, both edits are still
  // pending.
  EXPECT_FALSE(again.mode);
  EXPECT_EQ(log.pending_edits(0).size(), 2u);
}

// Each case: a first text parsed in full, the edits recorded (none: a change
// without edits), the next text and the road its parse takes. Every road's
// parse must be the full parse of the next text.
TEST(DocumentParse, RoadsFromTheLastParse) {
  struct Case {
    const char* name;
    std::string first;
    std::optional<std::vector<SourceEdit>> edits;
    std::string next;
    ParseMode mode;
  };
  // Replayed edits build on each other: once a has become aa, the b of the second line has moved
  // from offset 7 to 8. The garbage edits can't be replayed, as one runs past the end and the
  // other ends before it starts, so one edit is derived by comparing the two texts. Where two
  // separate characters changed, that single edit spans everything between them and so reaches
  // over two statements.
  const Case cases[] = {
      {"one pending edit: derived from the texts", "x = 1\ny = 2\n", std::vector<SourceEdit>{{0, 1, "abc"}},
       "abc = 1\ny = 2\n", ParseMode::Token},
      {"two edits replayed", "f(a)\ng(b)\n", std::vector<SourceEdit>{{2, 3, "aa"}, {8, 9, "bb"}}, "f(aa)\ng(bb)\n",
       ParseMode::Token},
      {"a statement added", "x = 1\n", std::vector<SourceEdit>{{6, 6, "if y\nz\nend\n"}}, "x = 1\nif y\nz\nend\n",
       ParseMode::Subtree},
      {"no edits: derived", "a = 1\n", std::nullopt, "b = 1\n", ParseMode::Token},
      {"garbage edits: derived", "a = 1\nb = 2\n", std::vector<SourceEdit>{{0, 99, "?"}, {5, 3, "!"}},
       "a = 12\nb = 2\n", ParseMode::Subtree},
      {"edits splitting a character: derived", "\xC3\xA9 = 1\n", std::vector<SourceEdit>{{1, 2, "\xA8"}, {3, 3, ""}},
       "\xC3\xA8 = 1\n", ParseMode::Token},
      {"a derived edit over two statements: full", "\xC3\xA9 = 1\n\xC3\xA9\n",
       std::vector<SourceEdit>{{1, 2, "\xA8"}, {7, 8, "\xA8"}}, "\xC3\xA8 = 1\n\xC3\xA8\n", ParseMode::Full},
      {"an opened block comment: full", "x = 1\ny = 2\n", std::vector<SourceEdit>{{0, 0, "#="}}, "#=x = 1\ny = 2\n",
       ParseMode::Full},
  };
  for (const Case& c : cases) {
    EditLog log;
    (void)parse_with_edit_log(log, 0, shared(c.first));
    if (c.edits) {
      log.record_text_edits(0, *c.edits);
    } else {
      // Not the same as an empty list: this says that the text changed in an unknown way.
      log.record_text_edits(0, std::nullopt);
    }
    DocumentParseOutcome outcome = parse_with_edit_log(log, 0, shared(c.next));
    EXPECT_EQ(outcome.mode, c.mode) << c.name;
    std::optional<std::string> difference =
        syntax::parse_difference(outcome.parse->parse, syntax::parse_source(c.next));
    // The streamed part is evaluated only when the check fails, so an empty optional is not read.
    EXPECT_FALSE(difference) << c.name << ": " << *difference;
    EXPECT_TRUE(log.pending_edits(0).empty()) << c.name;
    EXPECT_EQ(log.last_parse(0), outcome.parse) << c.name;
  }
}

}  // namespace
}  // namespace quelm::db
