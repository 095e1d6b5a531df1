// Definition through the executor over a package of sibling modules.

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

class Definition : public ::testing::Test {
 protected:
  Definition() {
    nav::write_package(tree);
    nav::load_package(database, tree / "P");
  }

  json definition(const std::string& file, const std::string& text, protocol::LspPosition position) {
    std::filesystem::path path = tree / "P/src" / file;
    jobs::OnDocument on{Responder(protocol::RequestId{int64_t{1}}, outbound.sender), path,
                        std::make_shared<const OpenDocument>(text)};
    execute_read_job(database.clone("test"), jobs::Definition{std::move(on), "file://" + path.string(), position},
                     text::PositionEncoding::Utf16);
    TryRecv<OutboundMessage> got = outbound.receiver.try_recv();
    EXPECT_EQ(got.status, TryRecvStatus::Value);
    if (!got.value) return "nothing sent";
    return std::get<protocol::Response>(got.value->value).result;
  }

  // ops.jl rewritten on disk and in the database.
  void store_ops(const std::string& text) {
    tree.file("P/src/ops.jl", text);
    database.set_file_text(tree / "P/src/ops.jl", std::make_shared<const std::string>(text));
  }

  // The answer in ops.jl at the `nth` `needle`, `delta` characters in.
  std::vector<std::string> ops_at(const std::string& text, std::string_view needle, size_t nth = 0,
                                  uint32_t delta = 1) {
    return lines(definition("ops.jl", text, nav::position_in(text, needle, nth, delta)));
  }

  // The answer as lines: one location alone, or each of a list.
  static std::vector<std::string> lines(const json& answer) {
    if (answer.is_null()) return {"null"};
    if (answer.is_object()) return {"one " + nav::location_line(answer)};
    std::vector<std::string> out;
    for (const json& location : answer) out.push_back(nav::location_line(location));
    return out;
  }

  testing::TempTree tree;
  db::AnalysisDatabase database;
  Channel<OutboundMessage> outbound = make_channel<OutboundMessage>();
};

TEST_F(Definition, ThePackagesNamesAcrossSiblingModules) {
  const std::vector<std::string> both_methods = {"types.jl 2:0-2:8", "types.jl 3:0-3:8"};
  struct Case {
    const char* file;
    const char* text;
    protocol::LspPosition position;
    std::vector<std::string> expected;
  };
  const Case cases[] = {
      // Through `using ..Types`, and through `Types.pkgerror`: every method.
      {"ops.jl", nav::OPS, {5, 6}, both_methods},
      {"P.jl", nav::ENTRY, {3, 18}, both_methods},
      // From the export entry and the declaration itself.
      {"types.jl", nav::TYPES, {1, 9}, both_methods},
      {"types.jl", nav::TYPES, {2, 3}, both_methods},
      // A constant through an import item's binding, then the import; and
      // the item itself.
      {"ops.jl", nav::OPS, {4, 14}, {"types.jl 4:6-4:11", "ops.jl 2:16-2:21"}},
      {"ops.jl", nav::OPS, {2, 17}, {"one types.jl 4:6-4:11"}},
      // A local, and a name nothing defines.
      {"ops.jl", nav::OPS, {5, 19}, {"one ops.jl 4:4-4:5"}},
      {"ops.jl", "module Ops\nnothing_defines_this()\nend\n", {1, 3}, {"null"}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(lines(definition(c.file, c.text, c.position)), c.expected)
        << c.file << " " << c.position.line << ":" << c.position.character;
  }
}

// The name before a "." goes to its binding like any use; a dotted name
// that leads into a module keeps going there.
TEST_F(Definition, TheReceiverOfADottedName) {
  std::string text =
      "module Ops\n"
      "using ..Types\n"
      "function run(joiner)\n"
      "    joiner.dfl + joiner.right.x + Types.LIMIT\n"
      "    Types.pkgerror(\"x\")\n"
      "end\n"
      "end\n";
  store_ops(text);
  auto at = [&](std::string_view needle, size_t nth = 0, uint32_t delta = 1) {
    return ops_at(text, needle, nth, delta);
  };
  EXPECT_EQ(at("joiner.dfl"), (std::vector<std::string>{"one ops.jl 2:13-2:19"}));
  EXPECT_EQ(at("joiner.right"), (std::vector<std::string>{"one ops.jl 2:13-2:19"}));
  EXPECT_EQ(at("Types.LIMIT", 0, 8), (std::vector<std::string>{"one types.jl 4:6-4:11"}));
  EXPECT_EQ(at("Types.pkgerror", 0, 8), (std::vector<std::string>{"types.jl 2:0-2:8", "types.jl 3:0-3:8"}));
  // A field has no definition.
  EXPECT_EQ(at("dfl"), (std::vector<std::string>{"null"}));
}

TEST_F(Definition, AnUnsavedTextStillSeesTheSiblingsSummary) {
  // The job's own parse, with the file's place in the package: the export
  // resolves through the module's summary, the methods come from disk.
  std::string edited = std::string(nav::OPS) + "# edited\n";
  EXPECT_EQ(lines(definition("ops.jl", edited, {5, 6})),
            (std::vector<std::string>{"types.jl 2:0-2:8", "types.jl 3:0-3:8"}));
}

TEST_F(Definition, AFunctionsFurtherMethodsInTheSameFile) {
  std::string text = "module Ops\nlocal_f(x) = 1\nlocal_f(x, y) = 2\nlocal_f(1)\nend\n";
  store_ops(text);
  EXPECT_EQ(lines(definition("ops.jl", text, {3, 2})), (std::vector<std::string>{"ops.jl 1:0-1:7", "ops.jl 2:0-2:7"}));
}

TEST_F(Definition, InsideDocstrings) {
  std::string text =
      "module Ops\n"
      "\"\"\"\n"
      "    area(r)\n"
      "\n"
      "See [`helper`](@ref helper), [usage](#Usage) and [ref](@ref Usage).\n"
      "\n"
      "# Usage\n"
      "\n"
      "```julia\n"
      "x = 1\n"
      "area(x)\n"
      "```\n"
      "\"\"\"\n"
      "area(r) = r^2\n"
      "helper() = 1\n"
      "end\n";
  store_ops(text);
  auto at = [&](std::string_view needle, size_t nth = 0, uint32_t delta = 1) {
    return ops_at(text, needle, nth, delta);
  };
  // The block's own binding, taken back into the file; a name the block
  // does not define, as the file sees it at the documented `area`.
  EXPECT_EQ(at("x)"), (std::vector<std::string>{"one ops.jl 9:0-9:1"}));
  EXPECT_EQ(at("area(x)"), (std::vector<std::string>{"one ops.jl 13:0-13:4"}));
  // An `@ref` target no anchor defines, read as code; a heading's anchor
  // through a link and through `@ref`.
  EXPECT_EQ(at("@ref helper", 0, 6), (std::vector<std::string>{"one ops.jl 14:0-14:6"}));
  EXPECT_EQ(at("#Usage"), (std::vector<std::string>{"one ops.jl 6:0-7:0"}));
  EXPECT_EQ(at("@ref Usage", 0, 6), (std::vector<std::string>{"one ops.jl 6:0-7:0"}));
  // Prose of the docstring has no definition.
  EXPECT_EQ(at("See"), (std::vector<std::string>{"null"}));
}

}  // namespace
}  // namespace quelm::server
