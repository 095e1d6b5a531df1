/*
 * Checks the two ways a read job gets its document. The database form runs a callback on the
 * stored file when the snapshot holds exactly the job's text, and otherwise yields nothing, which
 * tells the caller to parse the text alone. The tests store a text, clone a snapshot and ask for
 * the parsed root's length. Hooks set for read jobs outlive a single call, so the fixture clears
 * them after each test.
 */
#include "server/jobs/stored_document.hpp"

#include <memory>
#include <stdexcept>
#include <string>

#include <gtest/gtest.h>

#include "db/parse_queries.hpp"

namespace quelm::server {

using namespace ide;
namespace {

using text::PositionEncoding;

class StoredDocument : public ::testing::Test {
 protected:
  void store(const std::string& text) { database.set_file_text(path, std::make_shared<const std::string>(text)); }
  // The stored root's length, or none when the stand-alone form must answer.
  std::optional<uint32_t> stored_length(const db::DbSnapshot& snapshot, std::string_view text) {
    // The 16 is the kind that the hook receives, as the cancellation test checks.
    ReadContext context{PositionEncoding::Utf16, snapshot, 16};
    return run_database_form(context, path, text,
                             [&](db::SourceFile file) { return db::parsed_root(snapshot, file).range().end; });
  }
  void TearDown() override { set_read_job_hooks({}); }

  std::filesystem::path path = "/w/src/a.jl";
  db::AnalysisDatabase database;
};

TEST_F(StoredDocument, OnlyTheJobsExactTextIsTakenFromTheSnapshot) {
  // Each snapshot is cloned after the store it should see; this one comes before any store.
  EXPECT_EQ(stored_length(database.clone("test"), "x = 1\n"), std::nullopt);  // no file yet
  store("x = 1\n");
  db::DbSnapshot snapshot = database.clone("test");
  EXPECT_EQ(stored_length(snapshot, "x = 1\n"), 6u);
  EXPECT_EQ(stored_length(snapshot, "x = 2\n"), std::nullopt);  // same length, other bytes
  EXPECT_EQ(stored_length(snapshot, "x = 1\n\n"), std::nullopt);
  EXPECT_TRUE(stored_file_for_text(snapshot, "/w/src/./a.jl", "x = 1\n"));  // any spelling of the path
}

// A cancelled query is turned into an empty result, so the stand-alone form can answer. Any other
// exception must reach the caller; swallowing it would hide a real failure behind the fallback.
TEST_F(StoredDocument, ACancelledQueryGivesWayAndOtherFailuresGoOn) {
  store("x = 1\n");
  size_t seen_kind = 0;
  set_read_job_hooks({{}, [&](size_t kind) {
                        seen_kind = kind;
                        throw query::Cancelled{};
                      }});
  EXPECT_EQ(stored_length(database.clone("test"), "x = 1\n"), std::nullopt);
  EXPECT_EQ(seen_kind, 16u);
  set_read_job_hooks({{}, [](size_t) { throw std::runtime_error("broken"); }});
  EXPECT_THROW(stored_length(database.clone("test"), "x = 1\n"), std::runtime_error);
}

// The unclosed parenthesis gives a parse error, yet a tree and line index still come back. The
// model is built only when the flag asks for it.
TEST_F(StoredDocument, TheStandAloneFormParsesTheJobsText) {
  StandaloneDocument bare = parse_standalone("f(x) = x\n(", false);
  EXPECT_FALSE(bare.model);
  EXPECT_FALSE(bare.parse.errors.empty());
  EXPECT_EQ(bare.index.line_count(), 2u);
  StandaloneDocument with_model = parse_standalone("f(x) = x\n", true);
  ASSERT_TRUE(with_model.model);
  EXPECT_EQ(with_model.root().range().end, 9u);
}

}  // namespace
}  // namespace quelm::server
