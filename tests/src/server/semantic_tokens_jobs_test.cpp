// Kinds 12 and 13 through the executor: the full tokens with their id, the
// empty delta for an unchanged id, and the names of the file's own package,
// which only the snapshot's form knows.

#include <gtest/gtest.h>

#include "db/library_updates.hpp"
#include "env/library_index.hpp"
#include "env/package_harvest.hpp"
#include "query/revision.hpp"
#include "server/jobs/read_job_hooks.hpp"
#include "server/jobs/read_jobs.hpp"
#include "support/temp_tree.hpp"

namespace quelm::server {

using namespace ide;
namespace {

using nlohmann::json;
using text::PositionEncoding;

class SemanticTokensJobs : public ::testing::Test {
 protected:
  SemanticTokensJobs() {
    tree.file("P/src/P.jl", "module P\ninclude(\"a.jl\")\ninclude(\"b.jl\")\nend\n");
    tree.file("P/src/a.jl", FILE_TEXT);
    tree.file("P/src/b.jl", "helper(x) = x\nstruct Config end\n");
  }
  void TearDown() override { set_read_job_hooks({}); }

  // The package P harvested and its files stored, as the analysis thread
  // stores a workspace.
  void load_package() {
    env::LibraryIndex index = env::build_base_index();
    index.packages.insert_or_assign(
        "P", std::make_shared<const semantic::PackageSummary>(env::harvest_package(tree / "P", "P")));
    index.roots.insert_or_assign("P", tree / "P");
    index.workspaces.push_back("P");
    db::apply_library_index(database, std::move(index));
  }

  json answer(ReadJob job, PositionEncoding encoding = PositionEncoding::Utf16) {
    execute_read_job(database.clone("test"), std::move(job), encoding);
    TryRecv<OutboundMessage> got = outbound.receiver.try_recv();
    EXPECT_EQ(got.status, TryRecvStatus::Value);
    if (!got.value) return "nothing sent";
    auto& response = std::get<protocol::Response>(got.value->value);
    EXPECT_FALSE(response.error);
    return response.result;
  }
  jobs::OnDocument on(const std::string& text) {
    return jobs::OnDocument{Responder(protocol::RequestId{int64_t{1}}, outbound.sender), tree / "P/src/a.jl",
                            std::make_shared<const OpenDocument>(text)};
  }

  static constexpr const char* FILE_TEXT = "helper(Config)\n";
  quelm::testing::TempTree tree;
  db::AnalysisDatabase database;
  Channel<OutboundMessage> outbound = make_channel<OutboundMessage>();
};

// "helper" a function and "Config" a type, at line 0.
const json PACKAGE_NAMES = json::array({0, 0, 6, 4, 0, 0, 7, 6, 5, 0});

TEST_F(SemanticTokensJobs, TheFilesOwnPackageNamesNeedTheStoredText) {
  EXPECT_EQ(answer(jobs::SemanticTokensFull{on(FILE_TEXT)})["data"], json::array());
  load_package();
  EXPECT_EQ(answer(jobs::SemanticTokensFull{on(FILE_TEXT)})["data"], PACKAGE_NAMES);
  // An edit the snapshot has not seen: the job's own parse, which knows no package.
  EXPECT_EQ(answer(jobs::SemanticTokensFull{on(std::string(FILE_TEXT) + " ")})["data"], json::array());
  // A query cancelled in the snapshot's form: the same.
  set_read_job_hooks({{}, [](size_t) { throw query::Cancelled{}; }});
  EXPECT_EQ(answer(jobs::SemanticTokensFull{on(FILE_TEXT)})["data"], json::array());
}

TEST_F(SemanticTokensJobs, ADeltaWithTheCurrentIdIsEmpty) {
  load_package();
  json full = answer(jobs::SemanticTokensFull{on(FILE_TEXT)});
  ASSERT_EQ(full["data"], PACKAGE_NAMES);
  std::string id = full["resultId"];
  EXPECT_EQ(id.size(), 16u);
  EXPECT_EQ(answer(jobs::SemanticTokensDelta{on(FILE_TEXT), id}), (json{{"resultId", id}, {"edits", json::array()}}));
  // A stale or unknown id, or an empty one, gets the full tokens.
  for (std::string other : {std::string("0000000000000000"), std::string(), id.substr(1)})
    EXPECT_EQ(answer(jobs::SemanticTokensDelta{on(FILE_TEXT), other}), full) << other;
  // The same data gives the same id in UTF-8 here (ASCII only).
  EXPECT_EQ(answer(jobs::SemanticTokensFull{on(FILE_TEXT)}, PositionEncoding::Utf8), full);
}

}  // namespace
}  // namespace quelm::server
