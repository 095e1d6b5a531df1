// Definition through the executor over a package of sibling modules.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "server/library_definitions.hpp"
#include "server/read_jobs.hpp"
#include "src/server/navigation_package.hpp"

namespace quelm::server {
namespace {

using nlohmann::json;
namespace nav = navigation_package;

// Sends definition requests through the read job executor over a small package and checks the
// answers as short location strings. The fixture writes the package to disk and loads it into a
// database; each request then carries its own document text, a clone of that database and a
// channel for the response. Because the text travels with the request, it may differ from what is
// stored, and one test depends on that. The last test bypasses the executor and looks names up in
// a module summary built by hand.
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
    // The answer is taken without waiting, so the job must have sent it before `execute_read_job`
    // returned.
    TryRecv<OutboundMessage> got = outbound.receiver.try_recv();
    EXPECT_EQ(got.status, TryRecvStatus::Value);
    // EXPECT_EQ does not leave the function, so the empty case needs its own exit before the value
    // is dereferenced.
    if (!got.value) return "nothing sent";
    return std::get<protocol::Response>(got.value->value).result;
  }

  // The answer as lines: one location alone, or each of a list.
  static std::vector<std::string> lines(const json& answer) {
    if (answer.is_null()) return {"null"};
    // The "one " prefix keeps a bare location apart from a list that happens to hold a single one.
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
  // Lines and characters count from 0 and the end is exclusive: "types.jl 2:0-2:8" is the 8
  // letters of `pkgerror` at the start of the third line.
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
      // A constant through an import item's binding, and the item itself.
      {"ops.jl", nav::OPS, {4, 14}, {"one types.jl 4:6-4:11"}},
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

TEST_F(Definition, AnUnsavedTextStillSeesTheSiblingsSummary) {
  // The job's own parse, with the file's place in the package: the export
  // resolves through the module's summary, the methods come from disk.
  std::string edited = std::string(nav::OPS) + "# edited\n";
  EXPECT_EQ(lines(definition("ops.jl", edited, {5, 6})),
            (std::vector<std::string>{"types.jl 2:0-2:8", "types.jl 3:0-3:8"}));
}

TEST_F(Definition, AFunctionsFurtherMethodsInTheSameFile) {
  std::string text = "module Ops\nlocal_f(x) = 1\nlocal_f(x, y) = 2\nlocal_f(1)\nend\n";
  // The new text goes both to disk and into the database, so the package's view of `ops.jl` agrees
  // with the text the request carries.
  tree.file("P/src/ops.jl", text);
  database.set_file_text(tree / "P/src/ops.jl", std::make_shared<const std::string>(text));
  EXPECT_EQ(lines(definition("ops.jl", text, {3, 2})),
            (std::vector<std::string>{"ops.jl 1:0-1:7", "ops.jl 2:0-2:7"}));
}

// Every location gets its own start offset, 1 to 6, so the returned offsets tell exactly which
// entries were chosen and in what order.
TEST(ModuleSymbolSources, MacrosFunctionsTypesThenGlobals) {
  semantic::ModuleSummary module;
  auto at = [](uint32_t start) { return semantic::SourceLocation{"src/M.jl", start, start + 1}; };
  module.macros.push_back({"@m", {}, std::nullopt, at(1)});
  // This function has an owner, `Base`, while `f` below has none. It stands first in the list and
  // is still found by its plain name, as no function without an owner is called `show`.
  semantic::FunctionSummary extended{"show", std::vector<std::string>{"Base"}, {}, std::nullopt};
  extended.signatures.push_back({});
  extended.signatures.back().location = at(2);
  semantic::FunctionSummary own{"f", std::nullopt, {}, std::nullopt};
  for (uint32_t start : {3u, 4u}) {
    own.signatures.push_back({});
    own.signatures.back().location = at(start);
  }
  module.functions = {extended, own};
  // The type shares the name `f` with a function. The lookup gives {3, 4} and not 5, so a kind
  // that matches ends the search instead of adding to it.
  module.types.push_back({});
  module.types.back().name = "f";
  module.types.back().location = at(5);
  module.globals.push_back({"K", std::nullopt, std::nullopt, at(6)});
  auto starts = [&](std::string_view name) {
    std::vector<uint32_t> out;
    for (const semantic::SourceLocation& source : module_symbol_sources(module, name)) out.push_back(source.start);
    return out;
  };
  EXPECT_EQ(starts("@m"), (std::vector<uint32_t>{1}));
  // A macro is found only under its full name with the `@`.
  EXPECT_EQ(starts("m"), (std::vector<uint32_t>{}));
  EXPECT_EQ(starts("f"), (std::vector<uint32_t>{3, 4}));  // the function before the type
  EXPECT_EQ(starts("show"), (std::vector<uint32_t>{2}));  // with an owner when no other
  EXPECT_EQ(starts("K"), (std::vector<uint32_t>{6}));
  EXPECT_EQ(starts("none"), (std::vector<uint32_t>{}));
}

}  // namespace
}  // namespace quelm::server
