// Navigation over the corpus's two packages as one workspace, in process:
// Pkg's `pkgerror`, used across its sibling modules through `using
// ..Types`, and Flux's `create_bias`.

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "server/jobs/read_jobs.hpp"
#include "src/ide/navigation_package.hpp"

namespace quelm::server {

using namespace ide;
namespace {

using nlohmann::json;
namespace fs = std::filesystem;

// Runs definition, reference and symbol jobs against real package sources on disk. The fixture
// harvests both packages into one library index and loads it into the database; a test then finds
// a cursor by searching a file's text, builds a job around it and has `answer` run the job on a
// database clone and take the reply from the channel. The expected lines and counts belong to the
// corpus as it stands, so a changed corpus needs new numbers.
std::string navigation_corpus_text(const fs::path& path) {
  // Binary mode keeps the bytes as they are on disk. A file that can't be opened gives an empty
  // text, not an error.
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

class NavigationCorpus : public ::testing::Test {
 protected:
  void SetUp() override {
    corpus = fs::path(QUELM_SHARED_DIR) / "corpus";
    // Skipping in `SetUp` also keeps the test body from running, so a checkout without the corpus
    // reports skips and not failures.
    if (!fs::exists(corpus / "Pkg.jl/src/Types.jl")) GTEST_SKIP() << "no corpus at " << corpus;
    env::LibraryIndex index = env::build_base_index();
    for (const char* name : {"Pkg", "Flux"}) {
      fs::path root = corpus / (std::string(name) + ".jl");
      // Replaces an entry of the same name if the base index already has one, so the corpus copy
      // is the one searched.
      index.packages.insert_or_assign(
          name, std::make_shared<const semantic::PackageSummary>(env::harvest_package(root, name)));
      index.roots.insert_or_assign(name, root);
      index.workspaces.push_back(name);
    }
    db::apply_library_index(database, std::move(index));
  }

  // In UTF-8, so that a range's characters are the bytes of its line.
  json answer(ReadJob job) {
    execute_read_job(database.clone("test"), std::move(job), text::PositionEncoding::Utf8);
    // This doesn't wait: the job must have sent its reply by the time `execute_read_job` returns.
    TryRecv<OutboundMessage> got = outbound.receiver.try_recv();
    if (!got.value) return "nothing sent";
    return std::get<protocol::Response>(got.value->value).result;
  }

  // The job's members for a corpus file, and a cursor on `needle` in it.
  struct Cursor {
    // Moved into a job, so a cursor serves one request; `uri` and `position` are separate members
    // and stay usable after that move.
    jobs::OnDocument on;
    std::string uri;
    protocol::LspPosition position;
  };
  Cursor cursor(const std::string& file, const std::string& needle) {
    fs::path path = corpus / file;
    // The same text makes the document and the position, so the two can't disagree.
    std::string text = navigation_corpus_text(path);
    return {jobs::OnDocument{Responder(protocol::RequestId{int64_t{1}}, outbound.sender), path,
                             std::make_shared<const OpenDocument>(text)},
            "file://" + path.string(), navigation_package::position_in(text, needle, 0, 1)};
  }

  fs::path corpus;
  db::AnalysisDatabase database;
  Channel<OutboundMessage> outbound = make_channel<OutboundMessage>();
};

// "FILE LINE" of each location of an answer (one location or a list).
std::vector<std::string> corpus_lines(const json& answer) {
  std::vector<std::string> out;
  json list = answer.is_object() ? json::array({answer}) : answer;
  for (const json& location : list) {
    std::string uri = location["uri"];
    out.push_back(uri.substr(uri.find(".jl/") + 4) + " " +
                  std::to_string(location["range"]["start"]["line"].get<int>()));
  }
  return out;
}

TEST_F(NavigationCorpus, DefinitionsAcrossSiblingModules) {
  for (const char* file : {"Pkg.jl/src/project.jl", "Pkg.jl/src/Operations.jl"}) {
    // The parenthesis in the needle passes over bare mentions of the name, such as one in an
    // import list.
    Cursor at = cursor(file, "pkgerror(");
    EXPECT_EQ(corpus_lines(answer(jobs::Definition{std::move(at.on), at.uri, at.position})),
              (std::vector<std::string>{"src/Types.jl 67"}))
        << file;
  }
  Cursor at = cursor("Flux.jl/src/layers/basic.jl", "create_bias(");
  // Two definitions are expected, and the vector comparison fixes their order too.
  EXPECT_EQ(corpus_lines(answer(jobs::Definition{std::move(at.on), at.uri, at.position})),
            (std::vector<std::string>{"src/utils.jl 536", "src/utils.jl 539"}));
}

TEST_F(NavigationCorpus, ReferencesReachEveryFileOfThePackage) {
  Cursor at = cursor("Pkg.jl/src/Operations.jl", "pkgerror(");
  json all = answer(jobs::References{std::move(at.on), at.uri, at.position, true});
  std::set<std::string> files;
  std::map<std::string, std::vector<std::string>> texts;
  for (const json& location : all) {
    std::string path = location["uri"].get<std::string>().substr(7);
    files.insert(path);
    if (!texts.contains(path)) {
      std::istringstream in(navigation_corpus_text(path));
      for (std::string line; std::getline(in, line);) texts[path].push_back(line);
    }
    const json& range = location["range"];
    int line = range["start"]["line"], start = range["start"]["character"], end = range["end"]["character"];
    // Columns are byte offsets here because `answer` asks for UTF-8, so `substr` can use them
    // directly even after non-ASCII text.
    EXPECT_EQ(texts[path][line].substr(start, end - start), "pkgerror") << path << ":" << line;
  }
  // 0.95 * 215 is 204.25, rounded up to 205.
  EXPECT_GE(all.size(), 205u);  // 95% of its 215 uses
  EXPECT_EQ(files.size(), 12u);
  // A second cursor is needed because the first one's document was moved into its job.
  Cursor again = cursor("Pkg.jl/src/Operations.jl", "pkgerror(");
  // Leaving out the declaration must remove exactly one location.
  EXPECT_EQ(answer(jobs::References{std::move(again.on), again.uri, again.position, false}).size(), all.size() - 1);
  std::printf("references of pkgerror: %zu in %zu files\n", all.size(), files.size());
}

TEST_F(NavigationCorpus, WorkspaceSymbols) {
  auto symbols = [&](const char* query) {
    return answer(jobs::WorkspaceSymbols{Responder(protocol::RequestId{int64_t{1}}, outbound.sender), query});
  };
  std::vector<std::string> named;
  // A query may also match other names, so only exact ones are kept; a second definition of the
  // same name would still show as an extra entry.
  for (const json& symbol : symbols("pkgerror"))
    if (symbol["name"] == "pkgerror") named.push_back(corpus_lines(symbol["location"]).front());
  EXPECT_EQ(named, (std::vector<std::string>{"src/Types.jl 67"}));
  std::vector<std::pair<int, std::string>> optimiser;
  for (const json& symbol : symbols("AbstractOptimiser"))
    if (symbol["name"] == "AbstractOptimiser") optimiser.emplace_back(symbol["kind"], symbol["containerName"]);
  EXPECT_EQ(optimiser, (std::vector<std::pair<int, std::string>>{{11, "Optimise"}}));
  // Every module, function with a method, type, constant (each `@enum` type
  // and member, and each parametric alias, among them) and macro: 1,232
  // definitions less the ten `function f end` of Flux, which have no method.
  size_t all = symbols("").size();
  // An exact count also shows that the empty query matches everything and isn't cut off by a
  // limit.
  EXPECT_EQ(all, 1222u);
  std::printf("workspace symbols of the empty query: %zu\n", all);
}

}  // namespace
}  // namespace quelm::server
