// Summaries of the real files of the corpus: every definition's location
// names its own text.

#include <string>
#include <string_view>

#include <gtest/gtest.h>

#include "semantic/summarize.hpp"
#include "semantic/summary_json.hpp"
#include "support/corpus_files.hpp"
#include "syntax/parse.hpp"

namespace quelm::semantic {
namespace {

struct LocationChecker {
  std::string_view text;
  std::string_view file;
  size_t located = 0;

  // The located text is the name, or for `var"x"` the whole quoted form;
  // a macro's location holds its name without the "@".
  void check(std::string_view name, const SourceLocation& location) {
    ++located;
    ASSERT_LE(location.start, location.end) << file << " " << name;
    ASSERT_LE(location.end, text.size()) << file << " " << name;
    std::string_view written = text.substr(location.start, location.end - location.start);
    if (written.starts_with("var\"")) return;
    EXPECT_EQ(written, name) << file << " at " << location.start;
  }

  void check_module(const ModuleSummary& summary) {
    if (!summary.name.empty()) check(summary.name, summary.location);
    for (const FunctionSummary& function : summary.functions) {
      for (const MethodSignature& method : function.signatures) check(function.name, method.location);
    }
    for (const TypeSummary& type : summary.types) check(type.name, type.location);
    for (const GlobalSummary& global : summary.globals) check(global.name, global.location);
    for (const MacroSummary& macro : summary.macros) check(std::string_view(macro.name).substr(1), macro.location);
    for (const ModuleSummary& submodule : summary.submodules) check_module(submodule);
  }
};

TEST(CorpusSummary, LocationsNameTheirDefinitions) {
  const auto& files = corpus_files();
  if (files.empty()) GTEST_SKIP() << corpus_location();
  size_t located = 0;
  for (const CorpusFile& file : files) {
    ModuleSummary summary = summarize_file(syntax::parse_source(file.text).root);
    LocationChecker checker{file.text, file.path.native()};
    checker.check_module(summary);
    located += checker.located;
    EXPECT_FALSE(summary_json(summary).empty());
    // Summaries are plain values: a copy is equal.
    ModuleSummary copy = summary;
    EXPECT_EQ(copy, summary) << file.path;
  }
  EXPECT_GT(located, 1000u);
}

}  // namespace
}  // namespace quelm::semantic
