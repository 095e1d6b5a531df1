// Kinds 29 to 34 over a workspace package made at test time, with an
// installed package beside it: callers at file, module and function level,
// a nested function, qualified calls, parametric supertypes, and types and
// functions read from the installed package's file.

#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "common/file_io.hpp"
#include "db/database.hpp"
#include "db/library_updates.hpp"
#include "env/package_harvest.hpp"
#include "protocol/request_params.hpp"
#include "server/jobs/read_jobs.hpp"
#include "src/db/workspace_fixture.hpp"
#include "support/temp_tree.hpp"
#include "text/uri.hpp"

namespace quelm::server {

using namespace ide;
namespace hierarchy_jobs_test {

using nlohmann::json;
namespace fs = std::filesystem;

// Builds a small Julia workspace on disk, loads it into a database for each test and runs call and
// type hierarchy jobs directly on snapshots of it. A prepare job turns a position into an item;
// that item is then decoded again and given to the incoming, outgoing, supertypes or subtypes job,
// as a client would send it back. Answers come through one channel and are reduced to short
// strings for comparison. Expected positions are zero-based lines and columns in the source texts
// below, so a line added to one of them moves the numbers in the tests.
const char* const ENTRY =
    "module P\n"
    "using Lib\n"
    "include(\"types.jl\")\n"
    "include(\"calls.jl\")\n"
    "module Api\n"
    "import ..Types\n"
    "run(x) = Types.area(x) + Lib.make_thing()\n"
    "end\n"
    "module Inner\n"
    "using ..Types\n"
    "area(1)\n"
    "end\n"
    "end\n";

const char* const TYPES =
    "module Types\n"
    "export Shape, Circle, area\n"
    "abstract type Shape{T} end\n"
    "struct Circle <: Shape{Float64}\n"
    "    r::Float64\n"
    "end\n"
    "struct Holder\n"
    "    s::Shape\n"
    "end\n"
    "area(s::Shape) = 0\n"
    "area(c::Circle) = c.r^2\n"
    "end\n";

const char* const CALLS =
    "using .Types\n"
    "struct Square <: Shape{Int} end\n"
    "struct Mine <: Thing end\n"
    "struct Aliased <: Alias end\n"
    "struct Plain end\n"
    "struct Elsewhere <: Base.AbstractSet{Int} end\n"
    "function total(xs)\n"
    "    helper(y) = area(y)\n"
    "    map(area, xs)\n"
    "    sum(helper, xs) + area(xs[1]) + make_thing() + Types.area(xs[2])\n"
    "end\n"
    "area(Square())\n"
    "Base.sum(f, s::Square) = 0\n";

// `Alias` is a constant and not a type declaration, so a supertype can resolve to a place that
// holds no type.
const char* const LIB =
    "module Lib\n"
    "export Thing, make_thing, Alias\n"
    "abstract type Thing end\n"
    "make_thing() = 1\n"
    "const Alias = Int\n"
    "end\n";

class HierarchyJobs : public ::testing::Test {
 protected:
  // The sources are written first because the fixture index and the harvest both work from the
  // files on disk.
  void SetUp() override {
    tree.file("P/src/P.jl", ENTRY);
    tree.file("P/src/types.jl", TYPES);
    tree.file("P/src/calls.jl", CALLS);
    tree.file("Lib/src/Lib.jl", LIB);
    env::LibraryIndex index = db::fixture::fixture_index({{"P", tree / "P"}});
    // `Lib` is added by hand after the index was made for `P` alone, so names resolve into it
    // through its summary while its source stays outside the database.
    index.packages.insert_or_assign(
        "Lib", std::make_shared<const semantic::PackageSummary>(env::harvest_package(tree / "Lib", "Lib")));
    index.roots.insert_or_assign("Lib", tree / "Lib");
    db::apply_library_index(database, std::move(index));
  }

  std::string uri(const std::string& relative) { return text::path_to_file_uri(tree / relative)->text(); }

  // Runs one job to its end on the calling thread, against a fresh snapshot, and takes one answer.
  // The receive does not wait, so the response has to be in the channel when the job returns. A
  // null result is a valid answer, which tests compare with `json()`.
  json answer(ReadJob job) {
    execute_read_job(database.clone("test"), std::move(job), text::PositionEncoding::Utf16);
    TryRecv<OutboundMessage> got = outbound.receiver.try_recv();
    EXPECT_EQ(got.status, TryRecvStatus::Value);
    if (!got.value) return "nothing sent";
    auto& response = std::get<protocol::Response>(got.value->value);
    EXPECT_FALSE(response.error);
    return response.result;
  }

  Responder responder() { return Responder(protocol::RequestId{int64_t{1}}, outbound.sender); }

  // The position of the `nth` occurrence of `word` in the file, plus `shift` characters.
  protocol::LspPosition position_of(const std::string& relative, std::string_view word, int nth = 0,
                                    uint32_t shift = 0) {
    std::string text = file_text(relative);
    size_t at = text.find(word);
    // The search goes on one past the last hit, so `nth` 0 is the first occurrence and 1 the
    // second.
    for (int i = 0; i < nth; ++i) at = text.find(word, at + 1);
    EXPECT_NE(at, std::string::npos) << word;
    text::LineIndex index(text);
    // The offset counts bytes. The sources here are ASCII, so a shift in bytes is the same as one
    // in characters.
    text::LinePosition position = text::offset_to_position(index, at + shift, text::PositionEncoding::Utf16);
    return {static_cast<uint32_t>(position.line), static_cast<uint32_t>(position.character)};
  }

  std::string file_text(const std::string& relative) {
    // The database's text comes first, so that positions are counted in what the jobs see; the
    // disk serves files the database does not hold, such as that of `Lib`.
    std::optional<db::SourceFile> file = database.file_id_for_path(tree / relative);
    if (file) return *database.source_file_text(*file);
    return *read_regular_text_file(tree / relative);
  }

  jobs::OnDocument on(const std::string& relative) {
    return jobs::OnDocument{responder(), tree / relative, std::make_shared<const OpenDocument>(file_text(relative))};
  }

  json prepare_call(const std::string& relative, protocol::LspPosition at) {
    return answer(jobs::PrepareCallHierarchy{on(relative), uri(relative), at});
  }
  json prepare_type(const std::string& relative, protocol::LspPosition at) {
    return answer(jobs::PrepareTypeHierarchy{on(relative), uri(relative), at});
  }

  // Decodes the item as a request would bring it. The decoder for incoming calls serves the other
  // three jobs too, since only its `item` is wanted. On a failed decode the test is marked failed
  // and goes on with a default item, so no job gets a null pointer.
  static std::unique_ptr<protocol::HierarchyItem> item_of(const json& item) {
    auto decoded = protocol::decode_incoming_calls_params({{"item", item}});
    EXPECT_TRUE(decoded) << item.dump();
    return decoded ? std::move(*decoded) : std::make_unique<protocol::HierarchyItem>();
  }

  json incoming(const json& item) { return answer(jobs::IncomingCalls{responder(), item_of(item)}); }
  json outgoing(const json& item) { return answer(jobs::OutgoingCalls{responder(), item_of(item)}); }
  json supertypes(const json& item) { return answer(jobs::Supertypes{responder(), item_of(item)}); }
  json subtypes(const json& item) { return answer(jobs::Subtypes{responder(), item_of(item)}); }

  // "file name kind line:character" of an item, the position its selection's start.
  std::string shown(const json& item) {
    std::string file = item["uri"].get<std::string>();
    file = file.substr(file.rfind('/') + 1);
    const json& start = item["selectionRange"]["start"];
    return file + " " + item["name"].get<std::string>() + " " + std::to_string(item["kind"].get<int>()) + " " +
           std::to_string(start["line"].get<int>()) + ":" + std::to_string(start["character"].get<int>());
  }
  // Each call as its item and the lines of its ranges.
  std::vector<std::string> shown_calls(const json& calls, const char* member) {
    std::vector<std::string> out;
    for (const json& call : calls) {
      std::string line = shown(call[member]);
      for (const json& range : call["fromRanges"])
        line.append(" @").append(std::to_string(range["start"]["line"].get<int>()));
      out.push_back(line);
    }
    return out;
  }
  // A null answer gives an empty list here just as an empty array does; tests that must tell them
  // apart compare the JSON itself.
  std::vector<std::string> shown_items(const json& items) {
    std::vector<std::string> out;
    for (const json& item : items) out.push_back(shown(item));
    return out;
  }

  testing::TempTree tree;
  db::AnalysisDatabase database;
  Channel<OutboundMessage> outbound = make_channel<OutboundMessage>();
};

TEST_F(HierarchyJobs, PrepareFromAUseFindsTheDefinitionInItsOwnFile) {
  json items = prepare_call("P/src/calls.jl", position_of("P/src/calls.jl", "area(xs[1])"));
  ASSERT_TRUE(items.is_array()) << items.dump();
  EXPECT_EQ(shown_items(items), (std::vector<std::string>{"types.jl area 12 9:0"}));
  EXPECT_EQ(items[0]["detail"], "(s::Shape)");
  EXPECT_EQ(prepare_call("P/src/calls.jl", position_of("P/src/calls.jl", "xs)\n")), json());
}

TEST_F(HierarchyJobs, IncomingCallsByCallerAcrossFilesQualifiedOnesIncluded) {
  json items = prepare_call("P/src/types.jl", position_of("P/src/types.jl", "area(s"));
  ASSERT_EQ(items.size(), 1u) << items.dump();
  // Files in path order; in each, callers by the places of their names, the
  // file first. `map(area, xs)` calls nothing.
  EXPECT_EQ(shown_calls(incoming(items[0]), "from"),
            (std::vector<std::string>{"P.jl run 12 6:0 @6", "P.jl Inner 2 8:7 @10", "calls.jl calls.jl 1 0:0 @11",
                                      "calls.jl total 12 6:9 @9 @9", "calls.jl helper 12 7:4 @7"}));
}

TEST_F(HierarchyJobs, OutgoingCallsOfAFunctionANestedOneAndTheFile) {
  json total = prepare_call("P/src/calls.jl", position_of("P/src/calls.jl", "total"));
  ASSERT_EQ(total.size(), 1u) << total.dump();
  // `helper` is nested: its call of `area` is its own; `sum` is Base's,
  // reached at the method the package adds to it.
  EXPECT_EQ(shown_calls(outgoing(total[0]), "to"),
            (std::vector<std::string>{"Lib.jl make_thing 12 3:0 @9", "calls.jl Base.sum 12 12:0 @9",
                                      "types.jl area 12 9:0 @9 @9"}));
  json helper = prepare_call("P/src/calls.jl", position_of("P/src/calls.jl", "helper"));
  EXPECT_EQ(shown_calls(outgoing(helper[0]), "to"), (std::vector<std::string>{"types.jl area 12 9:0 @7"}));
  json file = total[0];
  file["kind"] = 1;
  EXPECT_EQ(shown_calls(outgoing(file), "to"), (std::vector<std::string>{"types.jl area 12 9:0 @11"}));
  // A qualified call into another package adds nothing; into the own one it resolves.
  json run = prepare_call("P/src/P.jl", position_of("P/src/P.jl", "run"));
  EXPECT_EQ(shown_calls(outgoing(run[0]), "to"), (std::vector<std::string>{"types.jl area 12 9:0 @6"}));
}

TEST_F(HierarchyJobs, AnInstalledFileThatCannotBeReadDropsItsCalls) {
  json total = prepare_call("P/src/calls.jl", position_of("P/src/calls.jl", "total"));
  ASSERT_EQ(total.size(), 1u);
  // The summary of `Lib` stays in the index, but placing `make_thing` needs its file at the time
  // of the answer. Just that entry goes missing; the other two are still given.
  fs::remove(tree / "Lib/src/Lib.jl");
  EXPECT_EQ(shown_calls(outgoing(total[0]), "to"),
            (std::vector<std::string>{"calls.jl Base.sum 12 12:0 @9", "types.jl area 12 9:0 @9 @9"}));
}

TEST_F(HierarchyJobs, ItemsThatCannotBeLocatedOrAreNoFunctions) {
  json total = prepare_call("P/src/calls.jl", position_of("P/src/calls.jl", "total"));
  ASSERT_EQ(total.size(), 1u);
  json module = total[0];
  // A module item in a known file gives an empty array, whereas a file that cannot be located
  // gives null.
  module["kind"] = 2;
  EXPECT_EQ(incoming(module), json::array());
  json elsewhere = total[0];
  elsewhere["uri"] = uri("P/src/none.jl");
  EXPECT_EQ(incoming(elsewhere), json());
  EXPECT_EQ(outgoing(elsewhere), json());
  // This URI names no file on disk, as with an unsaved document.
  elsewhere["uri"] = "untitled:Untitled-1";
  EXPECT_EQ(incoming(elsewhere), json());
}

TEST_F(HierarchyJobs, PrepareTypeHierarchyOnDefinitionsAndUses) {
  // The first `Shape` in calls.jl is the supertype of `Square`, so this starts from a use and has
  // to end at the declaration in types.jl.
  json shape = prepare_type("P/src/calls.jl", position_of("P/src/calls.jl", "Shape"));
  EXPECT_EQ(shown_items(shape), (std::vector<std::string>{"types.jl Shape 11 2:14"}));
  EXPECT_EQ(shape[0]["detail"], "{T}");
  EXPECT_EQ(prepare_type("P/src/calls.jl", position_of("P/src/calls.jl", "total")), json());
}

TEST_F(HierarchyJobs, SubtypesFromEveryFileInPathOrderFieldsAndArgumentsExcluded) {
  // Both `Shape{Int}` and `Shape{Float64}` count as subtypes of `Shape{T}`: the parameters play no
  // part in the match.
  json shape = prepare_type("P/src/types.jl", position_of("P/src/types.jl", "Shape{T}"));
  ASSERT_EQ(shape.size(), 1u) << shape.dump();
  EXPECT_EQ(shown_items(subtypes(shape[0])),
            (std::vector<std::string>{"calls.jl Square 23 1:7", "types.jl Circle 23 3:7"}));
}

TEST_F(HierarchyJobs, SupertypesInTheFileThePackageAndTheInstalledPackage) {
  auto supertypes_of = [&](std::string_view name) {
    std::string file = name == "Circle" ? "P/src/types.jl" : "P/src/calls.jl";
    // The shift of 7 steps over "struct " onto the name: "struct Circle" starts at 3:0, so the
    // position is 3:7.
    json items = prepare_type(file, position_of(file, std::string("struct ") + std::string(name), 0, 7));
    EXPECT_EQ(items.size(), 1u) << name << items.dump();
    // The fallback keeps a failed prepare from indexing an empty answer; the comparison then shows
    // "no item".
    return items.empty() ? std::vector<std::string>{"no item"} : shown_items(supertypes(items[0]));
  };
  EXPECT_EQ(supertypes_of("Circle"), (std::vector<std::string>{"types.jl Shape 11 2:14"}));
  EXPECT_EQ(supertypes_of("Square"), (std::vector<std::string>{"types.jl Shape 11 2:14"}));
  EXPECT_EQ(supertypes_of("Mine"), (std::vector<std::string>{"Lib.jl Thing 11 2:14"}));
  // The installed package's place holds no type: the item names the range.
  EXPECT_EQ(supertypes_of("Aliased"), (std::vector<std::string>{"Lib.jl Alias 23 4:6"}));
  EXPECT_EQ(supertypes_of("Plain"), std::vector<std::string>{});
  // The supertype is written as a name in Base, and no item is given for it.
  EXPECT_EQ(supertypes_of("Elsewhere"), std::vector<std::string>{});
}

TEST_F(HierarchyJobs, SubtypesOfATypeOutsideTheDatabaseAreNull) {
  json items = prepare_type("P/src/calls.jl", position_of("P/src/calls.jl", "Mine"));
  ASSERT_EQ(items.size(), 1u);
  // The item for `Thing` points into Lib.jl. `Mine` is a subtype of it, so null is expected and
  // not an empty array, which would say that there are none.
  json thing = supertypes(items[0]);
  ASSERT_EQ(thing.size(), 1u) << thing.dump();
  EXPECT_EQ(subtypes(thing[0]), json());
}

}  // namespace hierarchy_jobs_test
}  // namespace quelm::server
