/*
 * Tests the record kept for each file between parses: the last parse, the edits pending since
 * then, whether the file counts as active, and a tick that tells how recently it was touched.
 * Recording adds edits and storing a parse removes those it started from, while both may drop
 * entries once there are too many. The limits are checked on both sides, by the number of edits,
 * by inserted bytes and by entries. Small helpers build edits and parses whose content matters
 * little beyond its size.
 */
#include "db/edit_log.hpp"

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace quelm::db {
namespace {

using syntax::SourceEdit;

// Every edit is the same insertion at offset 0, so the two arguments set the number of edits and
// the inserted bytes independently of each other.
std::vector<SourceEdit> edits_of(size_t count, size_t bytes_each) {
  return std::vector<SourceEdit>(count, SourceEdit{0, 0, std::string(bytes_each, 'x')});
}

// The text is stored before it is parsed, so the parse is made from the very string the snapshot
// keeps.
SharedParse parse_of(std::string text) {
  auto snapshot = std::make_shared<ParseSnapshot>();
  snapshot->text = std::make_shared<const std::string>(std::move(text));
  snapshot->parse = syntax::parse_source(*snapshot->text);
  return snapshot;
}

size_t pending_count(const EditLog& log, uint32_t file) { return log.pending_edits(file).size(); }

TEST(EditLog, PendingEditsStayWithinTheLimits) {
  struct Case {
    const char* name;
    std::vector<std::vector<SourceEdit>> records;
    size_t pending;
  };
  // Going over a limit empties the list instead of dropping the oldest edits: 16 and then 1 leaves
  // 0, not 16. Two insertions of 32,768 bytes make exactly 65,536, and one byte more is too much
  // although only three edits are pending, far below the limit on their number.
  const Case cases[] = {
      {"sixteen edits stay", {edits_of(10, 1), edits_of(6, 1)}, 16},
      {"a seventeenth drops them all", {edits_of(16, 1), edits_of(1, 1)}, 0},
      {"after a drop new edits pile up again", {edits_of(17, 1), edits_of(2, 1)}, 2},
      {"exactly 65,536 inserted bytes stay", {edits_of(2, 32768)}, 2},
      {"one byte more drops them", {edits_of(2, 32768), edits_of(1, 1)}, 0},
  };
  for (const Case& c : cases) {
    EditLog log;
    for (const auto& record : c.records) log.record_text_edits(7, record);
    EXPECT_EQ(pending_count(log, 7), c.pending) << c.name;
  }
}

TEST(EditLog, AChangeWithoutEditsKeepsTheParseAndDropsThePending) {
  EditLog log;
  SharedParse parse = parse_of("x = 1\n");
  log.store_parse(1, parse, ParseMode::Full, 0);
  log.record_text_edits(1, edits_of(3, 1));
  log.record_text_edits(1, std::nullopt);
  // The very same parse object is still there, so the next text can be compared with it even
  // though the edits are lost.
  EXPECT_EQ(log.last_parse(1), parse);
  EXPECT_EQ(pending_count(log, 1), 0u);
  EXPECT_TRUE(log.entry_state(1)->active);  // set by the edits before, never cleared

  // An empty list marks the entry active and keeps what is pending.
  log.store_parse(2, parse, ParseMode::Full, 0);
  EXPECT_FALSE(log.entry_state(2)->active);
  log.record_text_edits(2, edits_of(2, 1));
  log.record_text_edits(2, std::vector<SourceEdit>{});
  EXPECT_EQ(pending_count(log, 2), 2u);
  EXPECT_TRUE(log.entry_state(2)->active);
}

TEST(EditLog, StoringAParseConsumesTheEditsItStartedFrom) {
  struct Case {
    size_t pending;
    size_t consumed;
    size_t left;
  };
  // Consumed edits are taken off and the rest stays: 3 pending with 2 consumed leaves 1. A count
  // above what is pending, such as 9 of 3, empties the list and must not wrap around.
  const Case cases[] = {{3, 3, 0}, {3, 0, 3}, {3, 2, 1}, {3, 9, 0}, {0, 4, 0}};
  for (const Case& c : cases) {
    EditLog log;
    // With nothing pending no edit is recorded, so storing the parse has to create the entry
    // itself.
    if (c.pending > 0) log.record_text_edits(4, edits_of(c.pending, 1));
    log.store_parse(4, parse_of(""), ParseMode::Full, c.consumed);
    EXPECT_EQ(pending_count(log, 4), c.left) << c.pending << " pending, " << c.consumed << " consumed";
  }
}

TEST(EditLog, EditsRecordedDuringAParseStayPending) {
  EditLog log;
  log.record_text_edits(1, std::vector<SourceEdit>{{0, 0, "a"}});
  // Stands for the moment a parse starts: it will account for this many edits and no more.
  size_t copied = log.pending_edits(1).size();
  log.record_text_edits(1, std::vector<SourceEdit>{{1, 1, "b"}});
  log.store_parse(1, parse_of("a"), ParseMode::Token, copied);
  // The oldest edit was consumed, so the one that arrived during the parse is left for the next
  // one.
  EXPECT_EQ(log.pending_edits(1), (std::vector<SourceEdit>{{1, 1, "b"}}));
}

TEST(EditLog, OnlyAnIncrementalParseMakesAnEntryActive) {
  // A full parse alone gives no sign of editing, and since inactive entries are the first to be
  // pruned, this decides which files are kept longer.
  const std::pair<ParseMode, bool> cases[] = {
      {ParseMode::Full, false}, {ParseMode::Token, true}, {ParseMode::Subtree, true}};
  for (auto [mode, active] : cases) {
    EditLog log;
    log.store_parse(1, parse_of("x"), mode, 0);
    EXPECT_EQ(log.entry_state(1)->active, active) << static_cast<int>(mode);
  }
}

TEST(EditLog, TicksMoveOnLastParseButNotOnPendingEdits) {
  EditLog log;
  log.record_text_edits(1, edits_of(1, 1));
  // The tick orders entries for pruning, so reading the pending edits must not make a file look
  // recently used.
  uint64_t tick = log.entry_state(1)->tick;
  (void)log.pending_edits(1);
  EXPECT_EQ(log.entry_state(1)->tick, tick);
  (void)log.last_parse(1);  // no parse yet, but the entry is touched
  EXPECT_GT(log.entry_state(1)->tick, tick);
  // Null here means either an unknown file or an entry that has no parse yet.
  EXPECT_EQ(log.last_parse(99), nullptr);
  EXPECT_FALSE(log.entry_state(99));  // a lookup creates no entry
}

TEST(EditLog, PruningKeepsTheActiveAndTheLatestFiles) {
  // 65 inactive entries: the least recently touched one goes.
  EditLog inactive;
  // The store for file 64 makes 65 entries and prunes down to 64. File 0 has the lowest tick, so
  // it goes.
  for (uint32_t file = 0; file < 65; ++file) inactive.store_parse(file, parse_of(""), ParseMode::Full, 0);
  EXPECT_EQ(inactive.entry_count(), 64u);
  EXPECT_FALSE(inactive.entry_state(0));
  EXPECT_TRUE(inactive.entry_state(1));

  // Touching the oldest saves it; the next oldest goes instead.
  EditLog touched;
  // Exactly 64 entries, so nothing is pruned yet. Asking for the last parse of file 0 then gives
  // it the newest tick and leaves file 1 as the oldest.
  for (uint32_t file = 0; file < 64; ++file) touched.store_parse(file, parse_of(""), ParseMode::Full, 0);
  (void)touched.last_parse(0);
  touched.store_parse(64, parse_of(""), ParseMode::Full, 0);
  EXPECT_TRUE(touched.entry_state(0));
  EXPECT_FALSE(touched.entry_state(1));

  // 65 active entries and 3 inactive ones (a change without edits adds an
  // entry without pruning): the 3 inactive ones and the least recently
  // touched active one go.
  EditLog active;
  for (uint32_t file = 0; file < 64; ++file) active.record_text_edits(file, edits_of(1, 1));
  // These are touched later than the active files, so if they go first it is because they are
  // inactive, not because of their age.
  for (uint32_t file = 100; file < 103; ++file) active.record_text_edits(file, std::nullopt);
  EXPECT_EQ(active.entry_count(), 67u);
  // One more active file makes 68 entries, so four have to go: the three inactive ones, then file
  // 0 as the oldest active one.
  active.record_text_edits(64, edits_of(1, 1));
  EXPECT_EQ(active.entry_count(), 64u);
  for (uint32_t file = 100; file < 103; ++file) EXPECT_FALSE(active.entry_state(file)) << file;
  EXPECT_FALSE(active.entry_state(0));
  EXPECT_TRUE(active.entry_state(1));
  EXPECT_TRUE(active.entry_state(64));
}

TEST(EditLog, ClearingForgetsEditsAndParse) {
  EditLog log;
  log.record_text_edits(3, edits_of(2, 1));
  log.store_parse(3, parse_of("y"), ParseMode::Token, 0);
  log.clear(3);
  log.clear(8);  // no entry: nothing to do
  EXPECT_FALSE(log.entry_state(3));
  // Looking up a cleared file gives no parse, and the pending list reads as empty instead of
  // failing.
  EXPECT_EQ(log.last_parse(3), nullptr);
  EXPECT_EQ(pending_count(log, 3), 0u);
}

}  // namespace
}  // namespace quelm::db
