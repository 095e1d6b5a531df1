// Opening, changing and closing documents: texts, versions, generations, the
// edits handed on, refusals that forget the document, and copy-on-write.

#include "server/documents/open_documents.hpp"

#include <gtest/gtest.h>

using namespace quelm;
using namespace quelm::server;
using text::ByteEdit;
using text::ChangeRange;
using text::ContentChange;
using text::PositionEncoding;

namespace {

// Every test but the one on sharing by kind and the one on the warning text opens this URI; a
// second URI comes in where two documents must be told apart.
constexpr std::string_view URI = "file:///p/a.jl";

// Replaces the text from line l0, character c0 up to but not including l1, c1. Equal ends make an
// insertion, and an empty text makes a deletion.
ContentChange ranged(uint32_t l0, uint32_t c0, uint32_t l1, uint32_t c1, std::string text) {
  return ContentChange{std::move(text), ChangeRange{l0, c0, l1, c1}, std::nullopt};
}

// A change without a range replaces the whole document.
ContentChange whole(std::string text) { return ContentChange{std::move(text), std::nullopt, std::nullopt}; }

TEST(OpenDocuments, ChangeSequences) {
  struct Case {
    const char* name;
    std::vector<ContentChange> changes;
    int32_t version;
    ChangeStatus status;
    std::string text;  // after the change, when still open
    // No value and an empty list mean different things here: no value says the change can't be
    // told as byte edits, an empty list says that nothing was edited.
    std::optional<std::vector<ByteEdit>> edits;
  };
  // The document starts as "a = 1\n😀b\n" at version 3 (UTF-16 positions).
  std::vector<Case> cases;
  cases.push_back({"one insertion",
                   {ranged(0, 4, 0, 5, "22")},
                   4,
                   ChangeStatus::Applied,
                   "a = 22\n😀b\n",
                   std::vector<ByteEdit>{{4, 5, "22"}}});
  cases.push_back({"after an emoji, two UTF-16 units",
                   {ranged(1, 2, 1, 3, "c")},
                   4,
                   ChangeStatus::Applied,
                   "a = 1\n😀c\n",
                   std::vector<ByteEdit>{{10, 11, "c"}}});
  // Character 1 falls between the two units of the emoji. The insertion goes to byte 10, after it,
  // because any byte from 7 to 9 would split its UTF-8 sequence.
  cases.push_back({"inside the emoji snaps forward",
                   {ranged(1, 1, 1, 1, "x")},
                   4,
                   ChangeStatus::Applied,
                   "a = 1\n😀xb\n",
                   std::vector<ByteEdit>{{10, 10, "x"}}});
  cases.push_back({"past the line clamps",
                   {ranged(0, 99, 0, 99, "!")},
                   4,
                   ChangeStatus::Applied,
                   "a = 1!\n😀b\n",
                   std::vector<ByteEdit>{{5, 5, "!"}}});
  cases.push_back({"past the text clamps",
                   {ranged(9, 0, 9, 0, "z")},
                   4,
                   ChangeStatus::Applied,
                   "a = 1\n😀b\nz",
                   std::vector<ByteEdit>{{12, 12, "z"}}});
  // Each range is read against the text the change before it left. After the first the text starts
  // "bb = 1", so the second covers both letters, and its edit 0 to 2 counts bytes of that middle
  // text, not of the opened one.
  cases.push_back({"two in order",
                   {ranged(0, 0, 0, 1, "bb"), ranged(0, 0, 0, 2, "c")},
                   4,
                   ChangeStatus::Applied,
                   "c = 1\n😀b\n",
                   std::vector<ByteEdit>{{0, 1, "bb"}, {0, 2, "c"}}});
  // One whole text anywhere in the list takes away the edits of the full call, those of the ranged
  // changes before and after it too. The text still goes through all three steps: "q = 1...",
  // "x\n", "xy\n".
  cases.push_back({"a whole text gives no edits",
                   {ranged(0, 0, 0, 1, "q"), whole("x\n"), ranged(0, 1, 0, 1, "y")},
                   4,
                   ChangeStatus::Applied,
                   "xy\n",
                   std::nullopt});
  // Requests made before it are still answered: the generation stays.
  cases.push_back(
      {"empty list keeps the text", {}, 4, ChangeStatus::Unchanged, "a = 1\n😀b\n", std::vector<ByteEdit>{}});
  // Versions needn't rise: 1 after 3 is applied and recorded, and the generation still goes up.
  cases.push_back({"a lower version is stored",
                   {ranged(0, 0, 0, 0, "#")},
                   1,
                   ChangeStatus::Applied,
                   "#a = 1\n😀b\n",
                   std::vector<ByteEdit>{{0, 0, "#"}}});
  cases.push_back({"end before start", {ranged(0, 3, 0, 1, "x")}, 4, ChangeStatus::Refused, "", std::nullopt});
  // The first change could be applied, but the second ends before it starts, so the call as a
  // whole is refused and the document is forgotten instead of being kept half changed.
  cases.push_back({"a good change then a bad one",
                   {ranged(0, 0, 0, 0, "x"), ranged(1, 2, 0, 0, "")},
                   4,
                   ChangeStatus::Refused,
                   "",
                   std::nullopt});
  // Not const, because the changes are moved out of the case into the call.
  for (Case& c : cases) {
    // Each case gets its own map, as a refusal removes the document the next case would need.
    OpenDocuments documents;
    ASSERT_TRUE(documents.open(std::string(URI), "a = 1\n😀b\n", 3, DocumentKind::Julia));
    // Copied before the change, which updates the entry itself.
    uint64_t opened = documents.find(URI)->generation;
    ChangeOutcome outcome = documents.change(URI, c.version, std::move(c.changes), PositionEncoding::Utf16);
    EXPECT_EQ(outcome.status, c.status) << c.name;
    const DocumentEntry* entry = documents.find(URI);
    // A refusal leaves no entry, so the checks below, which read through it, must be skipped.
    if (c.status == ChangeStatus::Refused) {
      EXPECT_EQ(entry, nullptr) << c.name;
      EXPECT_FALSE(outcome.reason.empty()) << c.name;
      continue;
    }
    ASSERT_NE(entry, nullptr) << c.name;
    EXPECT_EQ(entry->document->text(), c.text) << c.name;
    // The line table must match one computed afresh from the new text; a stale one would send the
    // positions of later changes to wrong bytes.
    EXPECT_EQ(entry->document->line_starts(), text::compute_line_starts(c.text)) << c.name;
    EXPECT_EQ(entry->version, c.version) << c.name;
    if (c.status == ChangeStatus::Unchanged)
      EXPECT_EQ(entry->generation, opened) << c.name;
    else
      EXPECT_GT(entry->generation, opened) << c.name;
    EXPECT_EQ(outcome.edits, c.edits) << c.name;
  }
}

TEST(OpenDocuments, ChangesOfADocumentNotOpenChangeNothing) {
  OpenDocuments documents;
  // Even a whole text, which needs no earlier one, doesn't open the document.
  ChangeOutcome outcome = documents.change(URI, 2, {whole("x")}, PositionEncoding::Utf16);
  EXPECT_EQ(outcome.status, ChangeStatus::NotOpen);
  EXPECT_TRUE(documents.empty());
}

// A reopened document starting again at version 1 still gets a new
// generation, so a result made for the old text cannot pass for the new.
TEST(OpenDocuments, GenerationsNeverRepeat) {
  OpenDocuments documents;
  ASSERT_TRUE(documents.open(std::string(URI), "x = 1\n", 1, DocumentKind::Julia));
  uint64_t first = documents.find(URI)->generation;
  EXPECT_TRUE(documents.close(URI));
  // The second close finds nothing to remove and says so.
  EXPECT_FALSE(documents.close(URI));
  ASSERT_TRUE(documents.open(std::string(URI), "", 1, DocumentKind::Julia));
  EXPECT_GT(documents.find(URI)->generation, first);
  ASSERT_TRUE(documents.open("file:///p/b.jl", "", 1, DocumentKind::Julia));
  // Generations are drawn from one sequence for the whole map: the other document, also at version
  // 1, gets a higher one than the document opened before it.
  EXPECT_GT(documents.find("file:///p/b.jl")->generation, documents.find(URI)->generation);
}

TEST(OpenDocuments, AHolderKeepsItsTextWhileTheMapEditsACopy) {
  OpenDocuments documents;
  ASSERT_TRUE(documents.open(std::string(URI), "abc\n", 1, DocumentKind::Julia));
  // A plain pointer is enough to compare addresses and adds no holder, so the map stays the only
  // owner and the next change can work in place.
  const OpenDocument* before = documents.find(URI)->document.get();
  // Alone in the map: edited in place.
  ASSERT_EQ(documents.change(URI, 2, {ranged(0, 0, 0, 0, "x")}, PositionEncoding::Utf8).status, ChangeStatus::Applied);
  EXPECT_EQ(documents.find(URI)->document.get(), before);
  // Now there are two holders, so the next change must leave this object alone and give the map a
  // new one.
  SharedDocument held = documents.share(URI, DocumentKind::Julia);
  ASSERT_EQ(documents.change(URI, 3, {ranged(0, 0, 0, 1, "")}, PositionEncoding::Utf8).status, ChangeStatus::Applied);
  // The holder still sees the text from before the deletion of "x", while the map has gone on to
  // "abc\n".
  EXPECT_EQ(held->text(), "xabc\n");
  EXPECT_EQ(documents.find(URI)->document->text(), "abc\n");
  EXPECT_NE(documents.find(URI)->document.get(), held.get());
}

TEST(OpenDocuments, SharingIsByKind) {
  OpenDocuments documents;
  ASSERT_TRUE(documents.open("file:///p/Project.toml", "", 1, DocumentKind::Project));
  // The URI is open, but as another kind, and that gives null just as a URI that isn't open does
  // below.
  EXPECT_EQ(documents.share("file:///p/Project.toml", DocumentKind::Julia), nullptr);
  EXPECT_NE(documents.share("file:///p/Project.toml", DocumentKind::Project), nullptr);
  EXPECT_EQ(documents.share("file:///p/other.jl", DocumentKind::Julia), nullptr);
}

TEST(OpenDocuments, TheWarningNamesTheUri) {
  EXPECT_EQ(unfollowed_document_warning("file:///p/a.jl"),
            "could not apply the changes to file:///p/a.jl; reopen the document");
}

}  // namespace
