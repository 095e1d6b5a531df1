// The hierarchies over the corpus packages Pkg.jl and Flux.jl loaded as a
// workspace: subtypes of Flux's AbstractOptimiser, the callers of
// create_bias and pkgerror, the Operations functions an API function calls,
// and every item's ranges inside its file.

#include <filesystem>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "db/database.hpp"
#include "protocol/request_params.hpp"
#include "server/jobs/read_jobs.hpp"
#include "src/db/workspace_fixture.hpp"
#include "text/uri.hpp"

namespace quelm::server {

using namespace ide;
namespace hierarchy_corpus_test {

using nlohmann::json;
namespace fs = std::filesystem;

// The directory comes from a macro that the build has to define.
const fs::path CORPUS = fs::path(QUELM_SHARED_DIR) / "corpus";

// Loads the two packages once for the whole suite. A test finds an item with `prepare`, passes it
// through `decoded` as a client would send it back, and runs the next job with `answer`. The
// database is shared, while each test has its own channel.
class HierarchyCorpus : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // With either package missing the database stays null, and `SetUp` then skips each test
    // instead of failing it.
    if (!fs::exists(CORPUS / "Pkg.jl/src/Pkg.jl") || !fs::exists(CORPUS / "Flux.jl/src/Flux.jl")) return;
    database = new db::AnalysisDatabase();
    db::fixture::load_fixture(*database, {{"Pkg", CORPUS / "Pkg.jl"}, {"Flux", CORPUS / "Flux.jl"}});
  }
  static void TearDownTestSuite() {
    delete database;
    // Nulled because the pointer is static and `SetUp` takes a non-null one for a loaded database.
    database = nullptr;
  }
  void SetUp() override {
    if (!database) GTEST_SKIP() << "no corpus at " << CORPUS;
  }

  json answer(ReadJob job) {
    // The job runs to its end on a clone before the call returns, so its answer is already in the
    // channel and `try_recv` need not wait.
    execute_read_job(database->clone("test"), std::move(job), text::PositionEncoding::Utf16);
    TryRecv<OutboundMessage> got = outbound.receiver.try_recv();
    EXPECT_EQ(got.status, TryRecvStatus::Value);
    // The expectation above does not stop the function, so this return keeps the missing value
    // from being read.
    if (!got.value) return "nothing sent";
    return std::get<protocol::Response>(got.value->value).result;
  }
  Responder responder() { return Responder(protocol::RequestId{int64_t{1}}, outbound.sender); }

  static std::string text_of(const fs::path& path) {
    // Both results are dereferenced unchecked, so the path must belong to a loaded package.
    return *database->source_file_text(*database->file_id_for_path(path));
  }

  // The item prepared at the first `line` of the file, `column` bytes in.
  json prepare(bool types, const fs::path& path, std::string_view line, size_t column) {
    std::string text = text_of(path);
    size_t at = text.find(line);
    EXPECT_NE(at, std::string::npos) << line;
    text::LineIndex index(text);
    // `column` counts bytes, while the job takes UTF-16 positions, hence the conversion. For
    // "abstract type AbstractOptimiser end", column 14 is the `A` of the type's name.
    text::LinePosition position = text::offset_to_position(index, at + column, text::PositionEncoding::Utf16);
    protocol::LspPosition where{static_cast<uint32_t>(position.line), static_cast<uint32_t>(position.character)};
    // The open document has the same text as the database, so positions mean the same in both.
    jobs::OnDocument on{responder(), path, std::make_shared<const OpenDocument>(text)};
    std::string uri = text::path_to_file_uri(path)->text();
    json items = types ? answer(jobs::PrepareTypeHierarchy{std::move(on), uri, where})
                       : answer(jobs::PrepareCallHierarchy{std::move(on), uri, where});
    EXPECT_TRUE(items.is_array() && items.size() == 1) << items.dump();
    // Gives null JSON when nothing was prepared, after the expectation has already reported it.
    return items.is_array() && !items.empty() ? items[0] : json();
  }

  static std::unique_ptr<protocol::HierarchyItem> decoded(const json& item) {
    // The decoder for incoming calls serves all four follow-up jobs here, as their params are the
    // same single `item`. Its result is not checked, so an item that cannot be decoded is a fault
    // of the test run, not a reported failure.
    return std::move(*protocol::decode_incoming_calls_params({{"item", item}}));
  }

  // Whether the item's ranges lie in its file, the selection in the range.
  static void expect_inside_its_file(const json& item) {
    std::optional<fs::path> path = text::file_uri_to_path(*text::parse_uri(item["uri"].get<std::string>()));
    // Leaves only this helper; the calling test goes on with its next item.
    ASSERT_TRUE(path);
    std::string text = text_of(*path);
    text::LineIndex index(text);
    auto offset = [&](const json& position) {
      return text::position_to_offset(index, position["line"].get<uint32_t>(), position["character"].get<uint32_t>(),
                                      text::PositionEncoding::Utf16);
    };
    auto line_fits = [&](const json& position) { return position["line"].get<size_t>() < index.line_count(); };
    const json& range = item["range"];
    const json& selection = item["selectionRange"];
    // Checked apart from the offsets, whose order alone does not show that the lines exist in the
    // file.
    EXPECT_TRUE(line_fits(range["start"]) && line_fits(range["end"])) << item.dump();
    // The three comparisons together demand range start <= selection start <= selection end <=
    // range end; equal ends are allowed.
    EXPECT_LE(offset(range["start"]), offset(selection["start"])) << item.dump();
    EXPECT_LE(offset(selection["start"]), offset(selection["end"])) << item.dump();
    EXPECT_LE(offset(selection["end"]), offset(range["end"])) << item.dump();
  }

  static std::string file_name(const json& item) {
    std::string uri = item["uri"].get<std::string>();
    // Without a slash `rfind` gives npos, and adding 1 wraps to 0, so the whole URI is returned.
    return uri.substr(uri.rfind('/') + 1);
  }

  static db::AnalysisDatabase* database;
  Channel<OutboundMessage> outbound = make_channel<OutboundMessage>();
};

db::AnalysisDatabase* HierarchyCorpus::database = nullptr;

TEST_F(HierarchyCorpus, SubtypesOfAbstractOptimiserInDeclarationOrder) {
  fs::path path = CORPUS / "Flux.jl/src/optimise/optimisers.jl";
  std::string text = text_of(path);
  std::vector<std::string> declared;
  // The expected names are read from the source itself. Group 1 is the name, and the optional
  // group skips type parameters: `mutable struct A{T} <: AbstractOptimiser` gives `A`.
  std::regex head(R"(struct (\w+)(\{[^}]*\})? <: AbstractOptimiser\b)");
  for (auto it = std::sregex_iterator(text.begin(), text.end(), head); it != std::sregex_iterator(); ++it)
    declared.push_back((*it)[1]);
  // Keeps the comparison below from passing on two empty lists should the pattern stop matching.
  ASSERT_EQ(declared.size(), 20u);
  json optimiser = prepare(true, path, "abstract type AbstractOptimiser end", 14);
  json subtypes = answer(jobs::Subtypes{responder(), decoded(optimiser)});
  std::vector<std::string> names;
  for (const json& item : subtypes) {
    names.push_back(item["name"]);
    EXPECT_EQ(file_name(item), "optimisers.jl");
    expect_inside_its_file(item);
  }
  EXPECT_EQ(names, declared);

  json descent = prepare(true, path, "mutable struct Descent", 15);
  json supertypes = answer(jobs::Supertypes{responder(), decoded(descent)});
  ASSERT_EQ(supertypes.size(), 1u) << supertypes.dump();
  EXPECT_EQ(supertypes[0]["name"], "AbstractOptimiser");
  // Kind 11 is Interface in the protocol's list of symbol kinds.
  EXPECT_EQ(supertypes[0]["kind"], 11);
  json lazy = prepare(true, CORPUS / "Flux.jl/src/outputsize.jl", "mutable struct LazyLayer", 15);
  // With no supertype to show the answer is an empty array, not null.
  EXPECT_EQ(answer(jobs::Supertypes{responder(), decoded(lazy)}), json::array());
}

TEST_F(HierarchyCorpus, CallersOfCreateBias) {
  json bias = prepare(false, CORPUS / "Flux.jl/src/utils.jl", "function create_bias(", 9);
  json calls = answer(jobs::IncomingCalls{responder(), decoded(bias)});
  size_t sites = 0;
  std::set<std::string> files;
  std::set<std::string> callers;
  for (const json& call : calls) {
    // One entry stands for one caller and holds all its call sites, so sites are summed over the
    // ranges.
    sites += call["fromRanges"].size();
    files.insert(file_name(call["from"]));
    // The key is file and name, so a caller listed twice fails, as would two callers of one name
    // in the same file.
    EXPECT_TRUE(callers.insert(file_name(call["from"]) + " " + call["from"]["name"].get<std::string>()).second)
        << "a caller twice: " << call["from"].dump();
    expect_inside_its_file(call["from"]);
  }
  EXPECT_EQ(sites, 10u);
  EXPECT_EQ(files, (std::set<std::string>{"basic.jl", "conv.jl", "recurrent.jl"}));
}

TEST_F(HierarchyCorpus, CallersOfPkgerrorQualifiedOnesIncluded) {
  // Column 0, because this short definition starts with the name itself.
  json pkgerror = prepare(false, CORPUS / "Pkg.jl/src/Types.jl", "pkgerror(msg::String...)", 0);
  json calls = answer(jobs::IncomingCalls{responder(), decoded(pkgerror)});
  size_t sites = 0;
  std::set<std::string> files;
  std::map<int, size_t> callers_by_kind;
  for (const json& call : calls) {
    sites += call["fromRanges"].size();
    files.insert(file_name(call["from"]));
    ++callers_by_kind[call["from"]["kind"].get<int>()];
    expect_inside_its_file(call["from"]);
  }
  EXPECT_EQ(sites, 212u);
  EXPECT_EQ(files.size(), 12u);
  // Prints the split by kind for information only. Indexing the map gives 0 for a kind that did
  // not occur.
  std::printf("pkgerror: %zu calls, %zu files; callers: %zu functions, %zu modules, %zu files\n", sites, files.size(),
              callers_by_kind[12], callers_by_kind[2], callers_by_kind[1]);
}

TEST_F(HierarchyCorpus, AnApiFunctionCallsOperations) {
  // `up` has one definition, so prepare gives it (for a function of several
  // methods prepare gives the first).
  json up = prepare(false, CORPUS / "Pkg.jl/src/API.jl", "function up(", 9);
  json calls = answer(jobs::OutgoingCalls{responder(), decoded(up)});
  std::set<std::string> operations;
  for (const json& call : calls) {
    expect_inside_its_file(call["to"]);
    // Callees in other files have their ranges checked but are not compared. The file also tells
    // the `up` of Operations.jl from the `up` of API.jl that calls it.
    if (file_name(call["to"]) == "Operations.jl") operations.insert(call["to"]["name"]);
  }
  EXPECT_EQ(operations, (std::set<std::string>{"ensure_manifest_registries!", "is_fully_pinned", "prune_manifest", "up",
                                               "update_registries"}))
      << calls.dump();
}

}  // namespace hierarchy_corpus_test
}  // namespace quelm::server
