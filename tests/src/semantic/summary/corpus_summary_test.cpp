// Summaries of the real files of the corpus: every definition's location
// names its own text, and a package walked with its includes keeps them.

#include <algorithm>
#include <filesystem>
#include <string>
#include <string_view>

#include <gtest/gtest.h>

#include "common/file_io.hpp"
#include "semantic/summarize.hpp"
#include "semantic/summary_includes.hpp"
#include "semantic/summary_json.hpp"
#include "semantic/summary_lookups.hpp"
#include "support/corpus_files.hpp"
#include "syntax/parse.hpp"

namespace quelm::semantic {
namespace {

namespace fs = std::filesystem;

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

// What dispatch sees of a full summary: its modules and functions, each
// method without defaults, keyword parameters, return type and docstring,
// and a function's only method without its signature.
ModuleSummary dispatch_part(const ModuleSummary& full) {
  ModuleSummary part;
  part.name = full.name;
  part.is_bare = full.is_bare;
  part.location = full.location;
  part.functions = full.functions;
  for (FunctionSummary& function : part.functions) {
    function.doc.reset();
    for (MethodSignature& method : function.signatures) {
      for (ParamSummary& param : method.params) param.default_value.reset();
      method.kwparams.clear();
      method.return_type.reset();
      method.doc.reset();
      if (function.signatures.size() == 1) {
        method.params.clear();
        method.curly_params.clear();
        method.where_params.clear();
      }
    }
  }
  for (const ModuleSummary& submodule : full.submodules) part.submodules.push_back(dispatch_part(submodule));
  return part;
}

TEST(CorpusSummary, DispatchSummaryIsThePartOfTheFullOne) {
  // Methods in docstrings, macros, struct bodies and sub-modules, beside
  // records the dispatch walk passes over.
  constexpr std::string_view SHAPES = R"(
"doc" f(x::Int, y=1; k=2)::Int where {T<:Real} = 1
f(x::Int, z=3) = 2
@inline g(a...) = 3
const c = 1
export f
struct S{T} <: Real
  "field" x::T
  S{T}(x) where T = new(x)
  @inline S{T}() where T = new(zero(T))
end
module M
using Base: show
"lone" h(x) = x
Base.show(io::IO, s::S) = nothing
Base.show(io::IO, s) = nothing
function k end
end
)";
  syntax::SyntaxNode shapes = syntax::parse_source(SHAPES).root;
  EXPECT_EQ(summarize_file_dispatch(shapes), dispatch_part(summarize_file(shapes)));
  const auto& files = corpus_files();
  if (files.empty()) GTEST_SKIP() << corpus_location();
  for (const CorpusFile& file : files) {
    syntax::SyntaxNode root = syntax::parse_source(file.text).root;
    EXPECT_EQ(summarize_file_dispatch(root), dispatch_part(summarize_file(root))) << file.path;
  }
}

class DiskFiles : public IncludeFiles {
 public:
  bool is_regular_file(const fs::path& path) const override { return fs::is_regular_file(path); }
  fs::path visit_key(const fs::path& path) const override {
    std::error_code error;
    fs::path canonical = fs::canonical(path, error);
    return error ? path.lexically_normal() : canonical;
  }
  Result<std::string> read(const fs::path& path) const override { return read_text_file(path); }
};

TEST(CorpusSummary, PackageWithItsIncludes) {
  fs::path root = fs::path(corpus_location()) / "Pkg.jl";
  fs::path entry = root / "src" / "Pkg.jl";
  if (!fs::exists(entry)) GTEST_SKIP() << corpus_location();
  Result<std::string> text = read_text_file(entry);
  ASSERT_TRUE(text) << text.error();
  ModuleSummary summary;
  summary.name = "Pkg";
  DiskFiles files;
  IncludeWalk walk = summarize_with_includes(summary, root, entry, *text, files);
  add_module_self_names(summary);
  EXPECT_TRUE(walk.root_adopted);
  EXPECT_EQ(summary.location.path, "src/Pkg.jl");
  EXPECT_GT(walk.files.size(), 20u);
  for (const fs::path& file : walk.files) EXPECT_TRUE(fs::is_regular_file(root / file)) << file;
  for (const HarvestIssue& issue : walk.issues) {
    // Pkg's includes are all literal paths to its own files.
    ADD_FAILURE() << "issue of kind " << issue.index();
  }
  EXPECT_TRUE(module_exports_name(summary, "@pkg_str"));
  EXPECT_TRUE(module_exports_name(summary, "Pkg"));
  auto add = std::find_if(summary.names.begin(), summary.names.end(),
                          [](const NameEntry& entry) { return entry.name == "add"; });
  ASSERT_NE(add, summary.names.end());
  EXPECT_TRUE(add->public_only);
  // Definitions of included files name their file.
  const std::string api[] = {"API"};
  const ModuleSummary* api_module = find_module_summary(summary, api);
  ASSERT_NE(api_module, nullptr);
  EXPECT_EQ(api_module->location.path, "src/API.jl");
}

}  // namespace
}  // namespace quelm::semantic
