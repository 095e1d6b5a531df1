// The sources of a module's own symbols in its summary, by kind.

#include "ide/definition/library_definitions.hpp"

#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace quelm::ide {
namespace {

TEST(ModuleSymbolSources, MacrosTypesFunctionsThenGlobals) {
  semantic::ModuleSummary module;
  // The start offset serves as an identity: each symbol gets its own number, so the expected
  // vectors below tell which declarations were returned.
  auto at = [](uint32_t start) { return semantic::SourceLocation{"src/M.jl", start, start + 1}; };
  module.macros.push_back({"@m", {}, std::nullopt, at(1)});
  semantic::FunctionSummary extended{"show", std::vector<std::string>{"Base"}, {}, std::nullopt};
  extended.signatures.push_back({});
  extended.signatures.back().location = at(2);
  semantic::FunctionSummary own{"f", std::nullopt, {}, std::nullopt};
  // Two signatures at 3 and 4 give f two sources as a function. The type of the same name at 5
  // must hide both.
  for (uint32_t start : {3u, 4u}) {
    own.signatures.push_back({});
    own.signatures.back().location = at(start);
  }
  module.functions = {extended, own};
  module.types.push_back({});
  module.types.back().name = "f";
  module.types.back().location = at(5);
  module.globals.push_back({"K", std::nullopt, std::nullopt, at(6)});
  // Keeps the order in which the sources are returned, so the comparisons check order as well as
  // content.
  auto starts = [&](std::string_view name) {
    std::vector<uint32_t> out;
    for (const semantic::SourceLocation& source : module_symbol_sources(module, name)) out.push_back(source.start);
    return out;
  };
  EXPECT_EQ(starts("@m"), (std::vector<uint32_t>{1}));
  // The @ is part of a macro's name, so the bare m does not find it.
  EXPECT_EQ(starts("m"), (std::vector<uint32_t>{}));
  EXPECT_EQ(starts("f"), (std::vector<uint32_t>{5}));     // the type, not its constructors
  EXPECT_EQ(starts("show"), (std::vector<uint32_t>{2}));  // with an owner when no other
  EXPECT_EQ(starts("K"), (std::vector<uint32_t>{6}));
  EXPECT_EQ(starts("none"), (std::vector<uint32_t>{}));
}

}  // namespace
}  // namespace quelm::ide
