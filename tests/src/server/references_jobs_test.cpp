// References and highlights through the executor, across a package's
// sibling modules.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "server/jobs/read_jobs.hpp"
#include "src/ide/navigation_package.hpp"

namespace quelm::server {

using namespace ide;
namespace {

using nlohmann::json;
namespace nav = navigation_package;

class References : public ::testing::Test {
 protected:
  References() {
    nav::write_package(tree);
    nav::load_package(database, tree / "P");
  }

  json answer(ReadJob job) {
    execute_read_job(database.clone("test"), std::move(job), text::PositionEncoding::Utf16);
    TryRecv<OutboundMessage> got = outbound.receiver.try_recv();
    EXPECT_EQ(got.status, TryRecvStatus::Value);
    if (!got.value) return "nothing sent";
    return std::get<protocol::Response>(got.value->value).result;
  }

  jobs::OnDocument on(const std::string& file, const std::string& text) {
    return jobs::OnDocument{Responder(protocol::RequestId{int64_t{1}}, outbound.sender), tree / "P/src" / file,
                            std::make_shared<const OpenDocument>(text)};
  }

  json references(const std::string& file, const std::string& text, protocol::LspPosition position, bool declaration) {
    std::string uri = "file://" + (tree / "P/src" / file).string();
    return answer(jobs::References{on(file, text), uri, position, declaration});
  }

  static std::vector<std::string> lines(const json& locations) {
    std::vector<std::string> out;
    for (const json& location : locations) out.push_back(nav::location_line(location));
    return out;
  }

  testing::TempTree tree;
  db::AnalysisDatabase database;
  Channel<OutboundMessage> outbound = make_channel<OutboundMessage>();
};

TEST_F(References, APackageGlobalIsFoundInEveryFileOfThePackage) {
  protocol::LspPosition call{5, 6};  // `pkgerror` in ops.jl
  std::vector<std::string> all = {
      "P.jl 3:16-3:24",     // Types.pkgerror
      "ops.jl 5:4-5:12",    // the call through `using ..Types`
      "types.jl 1:7-1:15",  // the export entry
      "types.jl 2:0-2:8",   // the declaration
      "types.jl 3:0-3:8",   // the second method
  };
  EXPECT_EQ(lines(references("ops.jl", nav::OPS, call, true)), all);
  // Without the declaration only the declaring binding goes: the second
  // method's name is a write and stays.
  std::vector<std::string> uses = all;
  uses.erase(uses.begin() + 3);
  EXPECT_EQ(lines(references("ops.jl", nav::OPS, call, false)), uses);
}

TEST_F(References, OtherNamesStayInTheirFile) {
  // A local: its binding and its use.
  EXPECT_EQ(lines(references("ops.jl", nav::OPS, {4, 4}, true)),
            (std::vector<std::string>{"ops.jl 4:4-4:5", "ops.jl 5:19-5:20"}));
  // A name the package does not declare (Base's `error`) has none.
  EXPECT_EQ(references("types.jl", nav::TYPES, {2, 17}, true), nullptr);
  // A text the database does not hold is answered from itself alone, where
  // the sibling's export is unknown.
  std::string edited = std::string(nav::OPS) + "# edited\n";
  EXPECT_EQ(references("ops.jl", edited, {5, 6}, true), nullptr);
}

TEST_F(References, AGlobalDeclaredOnlyOnceFallsBackToTheFileWithoutTheDeclaration) {
  // `run` has its declaration alone: without it the workspace list is
  // empty and the file's own answer is an empty list, not null.
  EXPECT_EQ(references("ops.jl", nav::OPS, {3, 10}, false), json::array());
  EXPECT_EQ(lines(references("ops.jl", nav::OPS, {3, 10}, true)), (std::vector<std::string>{"ops.jl 3:9-3:12"}));
}

// The name before a "." is a use of its binding: a parameter's references
// and highlights hold it, and an imported package global's workspace
// references hold it in the file that imports it.
TEST_F(References, TheReceiverOfADottedNameIsAUse) {
  std::string text =
      "module Ops\n"
      "import ..Types: LIMIT\n"
      "function run(x)\n"
      "    x.n + LIMIT.m + x.a.b\n"
      "end\n"
      "end\n";
  tree.file("P/src/ops.jl", text);
  database.set_file_text(tree / "P/src/ops.jl", std::make_shared<const std::string>(text));
  EXPECT_EQ(lines(references("ops.jl", text, nav::position_in(text, "x.n"), true)),
            (std::vector<std::string>{"ops.jl 2:13-2:14", "ops.jl 3:4-3:5", "ops.jl 3:20-3:21"}));
  EXPECT_EQ(lines(references("ops.jl", text, nav::position_in(text, "LIMIT.m", 0, 2), true)),
            (std::vector<std::string>{"ops.jl 1:16-1:21", "ops.jl 3:10-3:15", "types.jl 4:6-4:11"}));
  json marks = answer(jobs::DocumentHighlight{on("ops.jl", text), nav::position_in(text, "x.a")});
  EXPECT_EQ(marks.size(), 3U) << marks.dump();
}

TEST_F(References, HighlightsMarkWritesAndReads) {
  // "LINE:CHARACTER KIND" of each mark.
  auto marks = [&](const std::string& text, protocol::LspPosition at) {
    std::vector<std::string> got;
    for (const json& mark : answer(jobs::DocumentHighlight{on("ops.jl", text), at})) {
      got.push_back(std::to_string(mark["range"]["start"]["line"].get<int>()) + ":" +
                    std::to_string(mark["range"]["start"]["character"].get<int>()) + " " +
                    std::to_string(mark["kind"].get<int>()));
    }
    return got;
  };
  EXPECT_EQ(marks("function f(a)\n    a = a + 1\n    return a\nend\nf(1)\n", {1, 4}),
            (std::vector<std::string>{"0:11 3", "1:4 3", "1:8 2", "2:11 2"}));
  // A parameter that `@nospecialize` wraps, and locals that the parenthesised
  // block of a condition assigns.
  EXPECT_EQ(marks("function panic(msg, @nospecialize(err = nothing))\n    err\nend\n", {1, 5}),
            (std::vector<std::string>{"0:34 3", "1:4 2"}));
  EXPECT_EQ(marks("function f(re, s)\n    if (m = match(re, s); m !== nothing)\n        m\n    end\nend\n", {2, 8}),
            (std::vector<std::string>{"1:8 3", "1:26 2", "2:8 2"}));
  EXPECT_EQ(marks("function g(ps)\n    while (t = next(ps); t != 0)\n        ps = t\n    end\nend\n", {2, 13}),
            (std::vector<std::string>{"1:11 3", "1:25 2", "2:13 2"}));
  EXPECT_EQ(answer(jobs::DocumentHighlight{on("ops.jl", "nothing_here()\n"), {0, 2}}), nullptr);
}

}  // namespace
}  // namespace quelm::server
