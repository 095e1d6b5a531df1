// Which document is linted next: the newest update per URI by generation, one
// lint at a time, the latest updated first, a newer update of the document in
// flight overtaking it.

#include "server/diagnostics_schedule.hpp"

#include <gtest/gtest.h>

using namespace quelm;
using namespace quelm::server;
using text::ByteEdit;

namespace {

// Checks the order in which DiagnosticsSchedule hands out documents to lint. Updates enter through
// `queue`, `next` hands out one lint or nothing, and `done` frees the slot when its URI and
// generation match the lint in flight. The two helpers build bare updates without a document,
// since the schedule is judged here by URI, generation, edits and configuration alone.
DocumentUpdate update(std::string uri, uint64_t generation, std::optional<std::vector<ByteEdit>> edits,
                      int32_t version = 1) {
  DocumentUpdate out;
  out.uri = std::move(uri);
  out.generation = generation;
  out.version = version;
  out.edits = std::move(edits);
  return out;
}

// An insertion of "x" at `at` that replaces nothing. The offset doubles as a label, so a merged
// list shows which updates went into it and in what order.
std::vector<ByteEdit> edit(uint64_t at) { return {ByteEdit{at, at, "x"}}; }

// The versions arrive as 5, 1, 2 and the generations as 1, 2, 3. The last update wins with version
// 2, although 5 is higher, and the edits of all three are joined in the order they were queued.
TEST(DiagnosticsSchedule, CoalescesByGenerationNotVersion) {
  DiagnosticsSchedule schedule;
  schedule.queue(update("a", 1, edit(0), 5));
  schedule.queue(update("a", 2, edit(1), 1));  // the client lowered its version
  schedule.queue(update("a", 3, edit(2), 2));
  std::optional<ScheduledLint> next = schedule.next();
  ASSERT_TRUE(next);
  EXPECT_EQ(next->update.generation, 3u);
  EXPECT_EQ(next->update.version, 2);
  EXPECT_EQ(next->update.edits, (std::vector<ByteEdit>{{0, 0, "x"}, {1, 1, "x"}, {2, 2, "x"}}));
  EXPECT_EQ(schedule.pending_count(), 0u);
}

// One update without edits breaks the chain from the last linted text to the newest, wherever it
// stands, so the loop tries it first, in the middle and last.
TEST(DiagnosticsSchedule, MergedEditsAreNoneWhenAnyWasNone) {
  for (int none_at = 0; none_at < 3; ++none_at) {
    DiagnosticsSchedule schedule;
    for (int i = 0; i < 3; ++i)
      schedule.queue(update("a", static_cast<uint64_t>(i + 1), i == none_at ? std::nullopt : std::optional(edit(i))));
    EXPECT_EQ(schedule.next()->update.edits, std::nullopt) << none_at;
  }
}

TEST(DiagnosticsSchedule, OlderGenerationsAreDroppedAndAnEqualOneBringsItsConfiguration) {
  DiagnosticsSchedule schedule;
  auto lint = std::make_shared<const LintConfig>();
  schedule.queue(update("a", 4, edit(4)));
  schedule.queue(update("a", 3, edit(3)));
  // Equal generation means the same text, so this resend only replaces the lint configuration. Its
  // missing edits do not wipe out the stored ones, as those of a newer update would.
  DocumentUpdate resend = update("a", 4, std::nullopt);
  resend.lint = lint;
  schedule.queue(std::move(resend));
  std::optional<ScheduledLint> next = schedule.next();
  EXPECT_EQ(next->update.edits, edit(4));
  EXPECT_EQ(next->update.lint, lint);
}

TEST(DiagnosticsSchedule, OneAtATimeLatestUpdatedFirst) {
  DiagnosticsSchedule schedule;
  schedule.queue(update("a", 1, std::nullopt));
  schedule.queue(update("b", 2, std::nullopt));
  schedule.queue(update("c", 3, std::nullopt));
  // Generation 4 moves "a" from the oldest place to the front, ahead of "c" with 3.
  schedule.queue(update("a", 4, std::nullopt));
  std::optional<ScheduledLint> first = schedule.next();
  EXPECT_EQ(first->update.uri, "a");
  EXPECT_FALSE(schedule.next());  // one lint in flight
  // "b" goes from 2 to 5 while "a" is in flight. It has to wait, but afterwards it comes before
  // "c".
  schedule.queue(update("b", 5, std::nullopt));
  EXPECT_FALSE(schedule.next());
  schedule.done("a", 3);  // not the lint in flight
  EXPECT_FALSE(schedule.next());
  schedule.done("a", 4);
  EXPECT_EQ(schedule.next()->update.uri, "b");
  schedule.done("b", 5);
  EXPECT_EQ(schedule.next()->update.uri, "c");
  schedule.done("c", 3);
  EXPECT_FALSE(schedule.next());
  EXPECT_FALSE(schedule.in_flight());
}

TEST(DiagnosticsSchedule, ANewerTextOfTheDocumentInFlightOvertakesIt) {
  DiagnosticsSchedule schedule;
  schedule.queue(update("a", 1, std::nullopt));
  std::optional<ScheduledLint> first = schedule.next();
  schedule.queue(update("b", 2, std::nullopt));
  // "b" is waiting too, but only a newer update of the document in flight may start before that
  // lint has ended.
  schedule.queue(update("a", 3, std::nullopt));
  std::optional<ScheduledLint> second = schedule.next();
  ASSERT_TRUE(second);
  EXPECT_EQ(second->update.generation, 3u);
  // The flag tells the running lint that its result is no longer wanted. Each lint has its own, so
  // setting the first leaves the second at false.
  EXPECT_TRUE(first->superseded->load());
  EXPECT_FALSE(second->superseded->load());
  schedule.done("a", 1);  // the overtaken lint ending changes nothing
  EXPECT_FALSE(schedule.next());
  schedule.done("a", 3);
  EXPECT_EQ(schedule.next()->update.uri, "b");
}

}  // namespace
