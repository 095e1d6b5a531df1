// A graph shaped like the incremental database: 300 files, a chain of six
// queries per file over its text and a high-durability library, and two
// merges over every file. A one-file edit runs that file's chain and the
// merges, nothing else.

#include <functional>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "query/engine.hpp"

namespace quelm::query {
namespace {

struct FileTag;
struct LibraryTag;
const InputKind<FileTag> FILE_INPUT{"File"};
const Field<FileTag, std::string> FILE_TEXT{FILE_INPUT, "text"};
const InputKind<LibraryTag> LIBRARY{"Library"};
const Field<LibraryTag, uint64_t> LIBRARY_VERSION{LIBRARY, "version"};
using File = InputId<FileTag>;

constexpr uint32_t FILES = 300;

std::shared_ptr<const uint64_t> word(uint64_t value) { return std::make_shared<const uint64_t>(value); }
// For a fixed salt this is one-to-one: the multiplier is odd, so the product modulo 2^64 can be
// undone. A changed value therefore stays changed through each later step, and equality cannot
// stop an edit halfway down the chain.
uint64_t mix(uint64_t value, uint64_t salt) { return (value ^ salt) * 0x9E3779B97F4A7C15ULL; }

// The database type the queries take; `query_handle` leads to the handle. The file list is a plain
// vector, so reading it records no dependency, and it must not change once the merges have run.
struct Db {
  Handle handle;
  std::vector<File> files;
  const Handle& query_handle() const { return handle; }
};

// The chain of a file: each step a function of the one before (the second
// also of the library), with equality.
extern const std::vector<const Query<Db, File, uint64_t>*> CHAIN;
// Gives the value before position `step` in CHAIN: step 1 fetches PARSE at index 0. Zero is not
// allowed, since step - 1 would wrap around.
uint64_t step_before(const Db& db, File file, size_t step) { return *CHAIN[step - 1]->fetch(db, file); }

const Query<Db, File, uint64_t> PARSE{
    "parse", [](const Db& db, File file) { return word(std::hash<std::string>{}(*db.handle.get(FILE_TEXT, file))); },
    equal_values<uint64_t>};
const Query<Db, File, uint64_t> MODEL{"model",
                                      [](const Db& db, File file) {
                                        // A missing library counts as version 0, so the query also
                                        // works before one is created.
                                        std::optional<InputId<LibraryTag>> library = db.handle.singleton(LIBRARY);
                                        uint64_t version = library ? *db.handle.get(LIBRARY_VERSION, *library) : 0;
                                        return word(mix(step_before(db, file, 1), version));
                                      },
                                      equal_values<uint64_t>};
// STEP has to be the query's own index in CHAIN. ITEMS stands at index 2 and so reads MODEL at
// index 1; with 3 it would fetch itself.
template <size_t STEP>
std::shared_ptr<const uint64_t> chain_step(const Db& db, File file) {
  return word(mix(step_before(db, file, STEP), STEP));
}
const Query<Db, File, uint64_t> ITEMS{"items", chain_step<2>, equal_values<uint64_t>};
const Query<Db, File, uint64_t> EXPORTS{"exports", chain_step<3>, equal_values<uint64_t>};
const Query<Db, File, uint64_t> SUMMARY{"summary", chain_step<4>, equal_values<uint64_t>};
const Query<Db, File, uint64_t> OCCURRENCES{"occurrences", chain_step<5>, equal_values<uint64_t>};
// The order is the dependency order that `step_before` relies on. The bodies look it up only when
// fetched, so it can be defined after them.
const std::vector<const Query<Db, File, uint64_t>*> CHAIN{&PARSE, &MODEL, &ITEMS, &EXPORTS, &SUMMARY, &OCCURRENCES};

// Fetches every file's value, so each merge depends on all files, and one changed value changes
// the result.
uint64_t merge_over(const Db& db, const Query<Db, File, uint64_t>& query) {
  uint64_t merged = 0;
  for (File file : db.files) merged = mix(merged, *query.fetch(db, file));
  return merged;
}
const Query<Db, Unit, uint64_t> GRAPH{"graph", [](const Db& db, Unit) { return word(merge_over(db, SUMMARY)); },
                                      equal_values<uint64_t>};
const Query<Db, Unit, uint64_t> REFERENCES{
    "references", [](const Db& db, Unit) { return word(merge_over(db, OCCURRENCES)); }, equal_values<uint64_t>};

// Which (query, key) pairs ran.
class RunLog final : public Observer {
 public:
  void on_event(const Event& event) override {
    // Both kinds count as a run here; other events are ignored.
    if (event.kind != EventKind::Ran && event.kind != EventKind::Same) return;
    std::lock_guard lock(mutex_);
    runs_.emplace(std::string(event.query_name), event.key);
  }
  // Empties the log, so the next call gives only what ran in between.
  std::set<std::pair<std::string, uint32_t>> take() {
    std::lock_guard lock(mutex_);
    return std::exchange(runs_, {});
  }

 private:
  std::mutex mutex_;
  std::set<std::pair<std::string, uint32_t>> runs_;
};

TEST(DatabaseShape, OneFileEditRunsItsChainAndTheMerges) {
  Db db;
  RunLog runs;
  db.handle.set_observer(&runs);
  for (uint32_t index = 0; index < FILES; ++index) {
    File file = db.handle.create_input(FILE_INPUT);
    db.handle.set(FILE_TEXT, file, std::make_shared<const std::string>("x = " + std::to_string(index)),
                  Durability::Low);
    db.files.push_back(file);
  }
  InputId<LibraryTag> library = db.handle.create_singleton(LIBRARY);
  db.handle.set(LIBRARY_VERSION, library, word(1), Durability::High);
  (void)GRAPH.fetch(db);
  (void)REFERENCES.fetch(db);
  // Every query runs for every file, plus the two merges: 300 * 6 + 2 = 1802.
  EXPECT_EQ(runs.take().size(), FILES * 6 + 2);

  File edited = db.files[123];
  // The text goes from "x = 123" to "y = 1".
  db.handle.set(FILE_TEXT, edited, std::make_shared<const std::string>("y = 1"), Durability::Low);
  // Cloned after the write, because a write waits for live snapshots to be dropped.
  Handle snapshot = db.handle.clone("merges");
  Db reader{std::move(snapshot), db.files};
  (void)GRAPH.fetch(reader);
  (void)REFERENCES.fetch(reader);
  // The merges have no key of their own and are logged under 0.
  std::set<std::pair<std::string, uint32_t>> expected{{"graph", 0}, {"references", 0}};
  for (const auto* query : CHAIN) expected.emplace(std::string(query->name()), edited.index());
  // Exactly eight entries: six chain steps and two merges. Comparing the whole set also proves
  // that none of the other 299 files ran anything.
  EXPECT_EQ(runs.take(), expected);
}

}  // namespace
}  // namespace quelm::query
