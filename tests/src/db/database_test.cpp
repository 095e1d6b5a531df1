/*
 * Exercises the analysis database from the outside: files enter by path or as given text, edits
 * are recorded beside the text, and queries derive the parse, the semantic model, the exports and
 * the documentation. The tests check that different spellings of a path lead to one file, that
 * refused files leave no trace, and that equal values stop further work. The later tests hold
 * snapshots on other threads while the main thread writes. There a write has to wait until the
 * snapshots are dropped, so where and when each snapshot is destroyed matters.
 */
#include "db/database.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "db/docstring_queries.hpp"
#include "db/parse_queries.hpp"
#include "db/semantic_queries.hpp"
#include "semantic/semantic_model_builder.hpp"
#include "support/temp_tree.hpp"
#include "syntax/parse_difference.hpp"

namespace quelm::db {
namespace {

using syntax::SourceEdit;

// Makes a new allocation on each call, so two calls with the same text give equal contents behind
// different pointers.
SharedText shared(std::string text) { return std::make_shared<const std::string>(std::move(text)); }

// The queries that ran (their value changed) and re-ran to an equal value.
class RunRecorder final : public query::Observer {
 public:
  // Events of other kinds are ignored. The lock is the one the take methods use, so a list is
  // never handed over while a name is being added.
  void on_event(const query::Event& event) override {
    std::lock_guard lock(mutex_);
    if (event.kind == query::EventKind::Ran) ran_.emplace_back(event.query_name);
    if (event.kind == query::EventKind::Same) same_.emplace_back(event.query_name);
  }
  std::vector<std::string> take_ran() { return take(ran_); }
  std::vector<std::string> take_same() { return take(same_); }

 private:
  // Hands the list over and leaves an empty one behind, so each call returns only what was
  // recorded since the previous one.
  std::vector<std::string> take(std::vector<std::string>& from) {
    std::lock_guard lock(mutex_);
    return std::exchange(from, {});
  }
  std::mutex mutex_;
  std::vector<std::string> ran_, same_;
};

TEST(Database, PathSpellingsGiveOneFile) {
  testing::TempTree tree;
  std::filesystem::path file = tree.file("pkg/src/a.jl", "a = 1\n");
  // The relative spellings below start from pkg. Declared after the tree, so it is destroyed
  // first, while the folder is still there.
  testing::ScopedWorkingDirectory in_pkg(tree / "pkg");
  AnalysisDatabase db;
  Result<SourceFile> first = db.source_file_for_path(file);
  ASSERT_TRUE(first) << first.error();
  const std::string spellings[] = {
      "src/a.jl",
      "./src/a.jl",
      "src/./a.jl",
      "src//a.jl",
      "../pkg/src/a.jl",
      "src/../src/a.jl",
      (tree / "pkg/src/../src/a.jl").string(),
  };
  for (const std::string& spelling : spellings) {
    // Looks the path up before asking for the file again, so the match can't come from an entry
    // made by that second call.
    EXPECT_EQ(db.file_id_for_path(spelling), *first) << spelling;
    Result<SourceFile> again = db.source_file_for_path(spelling);
    ASSERT_TRUE(again) << spelling;
    EXPECT_EQ(*again, *first) << spelling;
  }
  // The file keeps the full path it was first opened with, whatever spelling is used later.
  EXPECT_EQ(db.source_file_path(*first), file);
  EXPECT_EQ(db.source_file_count(), 1u);
  EXPECT_FALSE(db.file_id_for_path("src/b.jl"));
}

TEST(Database, UnreadableFilesAreRefusedAtOnceAndCreateNothing) {
  testing::TempTree tree;
  std::filesystem::path fifo = tree / "pipe.jl";
  // A plain open for reading on a pipe blocks until a writer appears, and none ever does here, so
  // the test would hang if the file kind were not checked first.
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
  tree.folder("folder.jl");
  // C3 announces a two-byte character, but 28 can't continue one. Five ASCII bytes come before it,
  // at offsets 0 to 4, hence byte 5 in the expected message.
  tree.file("bad.jl", "x = \"\xC3\x28\"\n");
  std::filesystem::path huge = tree / "huge.jl";
  {
    int fd = ::open(huge.c_str(), O_WRONLY | O_CREAT, 0644);
    ASSERT_GE(fd, 0);
    // The size becomes exactly 4 GiB, the smallest one the message refuses. The shift is done in
    // off_t because shifting a 32-bit int by 32 is undefined.
    ASSERT_EQ(::ftruncate(fd, off_t{1} << 32), 0);  // sparse: no blocks written
    ::close(fd);
  }
  struct Case {
    std::string name;
    std::string message;
  };
  const Case cases[] = {
      {"missing.jl", "No such file or directory"},
      {"pipe.jl", "not a regular file"},
      {"folder.jl", "not a regular file"},
      {"bad.jl", "invalid UTF-8 at byte 5"},
      {"huge.jl", "text is 4 GiB or larger, which is more than quelm can handle"},
  };
  AnalysisDatabase db;
  for (const Case& c : cases) {
    Result<SourceFile> file = db.source_file_for_path(tree / c.name);
    ASSERT_FALSE(file) << c.name;
    EXPECT_EQ(file.error(), c.message) << c.name;
    // A refused path must not stay behind as a known file.
    EXPECT_FALSE(db.file_id_for_path(tree / c.name)) << c.name;
  }
  EXPECT_EQ(db.source_file_count(), 0u);

  // Once the file is there it is read.
  tree.file("missing.jl", "m = 1\n");
  // The earlier failure for this path is not remembered; the file is looked at afresh.
  Result<SourceFile> file = db.source_file_for_path(tree / "missing.jl");
  ASSERT_TRUE(file) << file.error();
  EXPECT_EQ(*db.source_file_text(*file), "m = 1\n");
}

TEST(Database, AnEqualTextWritesNothing) {
  AnalysisDatabase db;
  SourceFile file = db.set_file_text("/virtual/a.jl", shared("x = 1\n"));
  // The revision shows whether a write took place. The next call passes a separate allocation with
  // the same bytes and another spelling of the path, so contents have to be compared, not
  // pointers.
  query::Revision revision = db.query_handle().revision();
  EXPECT_EQ(db.set_file_text("/virtual/./a.jl", shared("x = 1\n")), file);
  EXPECT_EQ(db.query_handle().revision(), revision);
  db.set_file_text("/virtual/a.jl", shared("x = 2\n"));
  EXPECT_GT(db.query_handle().revision(), revision);
  EXPECT_EQ(*db.source_file_text(file), "x = 2\n");
}

TEST(Database, ReloadForgetsTheEditHistoryEvenWhenTheTextIsTheSame) {
  testing::TempTree tree;
  std::filesystem::path path = tree.file("a.jl", "a = 1\n");
  AnalysisDatabase db;
  SourceFile file = *db.source_file_for_path(path);
  (void)parsed_document(db, file);
  db.record_text_edits(file, std::vector<SourceEdit>{{0, 0, "#"}});
  // Read after the edit was recorded, so an advance seen below could come only from the reload.
  query::Revision revision = db.query_handle().revision();
  db.reload_file_text(path);
  // The whole entry is gone, the last parse as well as the pending edit, although the equal text
  // left the revision where it was.
  EXPECT_FALSE(db.edit_log().entry_state(file.value));
  EXPECT_EQ(db.query_handle().revision(), revision);

  tree.file("a.jl", "a = 2\n");
  db.reload_file_text(path);
  EXPECT_EQ(*db.source_file_text(file), "a = 2\n");
  std::filesystem::remove(path);
  db.reload_file_text(path);  // unreadable: the text stays
  EXPECT_EQ(*db.source_file_text(file), "a = 2\n");
  db.reload_file_text(tree / "unknown.jl");  // no file: nothing
  EXPECT_EQ(db.source_file_count(), 1u);
}

TEST(Database, EditsReparseToWhatAFullParseGives) {
  AnalysisDatabase db;
  std::string text = "function f(x)\n    x + 1\nend\n";
  SourceFile file = db.set_file_text("/virtual/f.jl", shared(text));
  EXPECT_EQ(parsed_document(db, file)->mode, ParseMode::Full);
  // Each edit counts its offsets in the text left by the one before. Here every edit swaps one
  // byte for one byte, so the offsets also fit the first text: 22 is the digit, 11 the parameter
  // and 18 its use in the body.
  std::vector<SourceEdit> edits{{22, 23, "2"}, {11, 12, "y"}, {18, 19, "y"}};
  for (const SourceEdit& edit : edits) text = syntax::apply_source_edit(edit, text);
  db.set_file_text("/virtual/f.jl", shared(text));
  // The text and its edits are both in place before the next query, which is what runs the parse
  // and reads the log.
  db.record_text_edits(file, edits);
  std::shared_ptr<const ParsedDocument> document = parsed_document(db, file);
  EXPECT_EQ(document->mode, ParseMode::Subtree);  // the three edits replayed
  EXPECT_EQ(document->root().text(), "function f(y)\n    y + 2\nend\n");
  // The reference is a parse from scratch of the same text; a value here means the two trees
  // differ.
  std::optional<std::string> difference = syntax::parse_difference(document->parse->parse, syntax::parse_source(text));
  EXPECT_FALSE(difference) << *difference;
  EXPECT_TRUE(db.edit_log().pending_edits(file.value).empty());
  EXPECT_EQ(parsed_root(db, file), document->root());
}

TEST(Database, ACommentCharacterReplacedStopsAtTheModel) {
  AnalysisDatabase db;
  RunRecorder recorder;
  db.set_observer(&recorder);
  SourceFile file = db.set_file_text("/virtual/c.jl", shared("f(x) = x  # one\n"));
  (void)file_exports(db, file);
  // A query is reported once its value is known, so the ones it depends on come first: asking for
  // the exports lists the parse, then the model, then the exports.
  EXPECT_EQ(recorder.take_ran(), (std::vector<std::string>{"parsed_document", "semantic_model", "file_exports"}));

  db.set_file_text("/virtual/c.jl", shared("f(x) = x  # One\n"));
  db.record_text_edits(file, std::vector<SourceEdit>{{11, 12, "O"}});
  EXPECT_EQ(*file_exports(db, file), NameSet{semantic::Name("f")});
  // The exports are missing from both lists. The model ran again but came out equal, so the query
  // that depends on it kept its value without running.
  EXPECT_EQ(recorder.take_ran(), std::vector<std::string>{"parsed_document"});
  EXPECT_EQ(recorder.take_same(), std::vector<std::string>{"semantic_model"});
  EXPECT_EQ(parsed_document(db, file)->mode, ParseMode::Token);
  // The recorder was declared after the database and is destroyed before it, so it is detached
  // while it still exists.
  db.set_observer(nullptr);
}

TEST(Database, DocstringQueriesCountOnlyStaticTexts) {
  AnalysisDatabase db;
  SourceFile file =
      db.set_file_text("/virtual/d.jl", shared("\"$(x)\"\ng() = 1\n\"\"\"\n# Usage\n[^1]: n\n\"\"\"\nf() = 2\n"));
  // The first docstring contains an interpolation, so its text isn't fixed and it is left out. The
  // second loses the line break right after its opening quotes but keeps the last one.
  EXPECT_EQ(*static_docstring_payloads(db, file), (DocstringPayloads{"# Usage\n[^1]: n\n"}));
  std::shared_ptr<const semantic::DocumentationIndex> index = documentation_index(db, file);
  EXPECT_EQ(*index, *semantic::documentation_index_of(*semantic_model(db, file)));
  // Docstrings are numbered among the static ones only, so the second in the file has number 0.
  EXPECT_EQ(index->anchors.at("usage").at(0).docstring, 0u);
  EXPECT_EQ(index->footnotes.count("1"), 1u);

  SourceFile empty = db.set_file_text("/virtual/e.jl", shared("x = 1\n"));
  EXPECT_TRUE(static_docstring_payloads(db, empty)->empty());
  EXPECT_EQ(*documentation_index(db, empty), semantic::DocumentationIndex{});
}

TEST(Database, ASnapshotSeesItsRevisionUntilDropped) {
  AnalysisDatabase db;
  SourceFile file = db.set_file_text("/virtual/s.jl", shared("a = 1\n"));
  // Taken before the write, so the reader keeps seeing the first text.
  DbSnapshot snapshot = db.clone("test reader");
  std::atomic<bool> written{false}, fetched{false};
  // The snapshot moves into the thread, leaving none alive here that would block the write below.
  // The lambda is mutable because it later moves the snapshot out again.
  std::thread reader([&, snapshot = std::move(snapshot)]() mutable {
    EXPECT_EQ(*file_exports(snapshot, file), NameSet{semantic::Name("a")});
    fetched = true;
    // Gives the main thread time to enter the write while the snapshot is still held.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_FALSE(written.load());  // the write waits for this snapshot
    EXPECT_EQ(*snapshot.source_file_text(file), "a = 1\n");
    // Moved into a local so that it ends with the body, not whenever the closure is destroyed.
    // This is what lets the waiting write go on.
    DbSnapshot dropped = std::move(snapshot);
  });
  while (!fetched) std::this_thread::yield();
  db.set_file_text("/virtual/s.jl", shared("b = 1\n"));
  // Set only once the write has returned, so the reader would see true if the write had not
  // waited.
  written = true;
  reader.join();
  EXPECT_EQ(*file_exports(db.clone("after"), file), NameSet{semantic::Name("b")});
}

// Creating a file is a write, so it waits for the snapshots alive: two held
// on another thread, polling for cancellation as a long read does, are
// dropped there and release it; the path map is shared, so every handle
// finds the new file, whatever the spelling.
TEST(Database, SnapshotsDroppedElsewhereReleaseACreatingWrite) {
  AnalysisDatabase db;
  db.set_file_text("/virtual/first.jl", shared(""));
  DbSnapshot a = db.clone("a");
  DbSnapshot b = db.clone("b");
  EXPECT_FALSE(a.file_id_for_path("/virtual/later.jl"));
  std::atomic<bool> cancelled{false};
  // The loop has no other way out than the cancellation raised for the pending write. It is caught
  // here because an exception leaving a thread function ends the program.
  std::thread holder([&, a = std::move(a), b = std::move(b)]() mutable {
    try {
      for (;;) {
        a.query_handle().check_cancelled();
        b.query_handle().check_cancelled();
        std::this_thread::yield();
      }
    } catch (const query::Cancelled&) {
      cancelled = true;
    }
    // Both have to go: the write waits as long as either of them is alive.
    DbSnapshot dropped_a = std::move(a), dropped_b = std::move(b);
  });
  SourceFile later = db.set_file_text("/virtual/later.jl", shared("x = 1\n"));
  holder.join();
  EXPECT_TRUE(cancelled);
  EXPECT_EQ(db.file_id_for_path("/virtual/later.jl"), later);
  DbSnapshot c = db.clone("c");
  DbSnapshot d = db.clone("d");
  EXPECT_EQ(c.file_id_for_path("/virtual/later.jl"), later);
  // Nothing in the test creates the folder x, so the dots are resolved from the path's text.
  EXPECT_EQ(d.file_id_for_path("/virtual/x/../later.jl"), later);
  EXPECT_EQ(*file_exports(d, later), NameSet{semantic::Name("x")});
}

}  // namespace
}  // namespace quelm::db
