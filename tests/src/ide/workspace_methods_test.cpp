// The methods of a function across the workspace packages' summaries: the
// own record first, then what modules add under the function's full name,
// the function's package before the others; and the declaration hover
// renders from them.

#include "ide/workspace_methods.hpp"

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "semantic/summarize.hpp"
#include "syntax/parse.hpp"

namespace quelm::ide {
namespace {

// Sets the name by hand, as the source text does not say which package it belongs to.
semantic::ModuleSummary package_summary(std::string name, std::string_view text) {
  syntax::ParseResult parsed = syntax::parse_source(text);
  semantic::ModuleSummary summary = semantic::summarize_file(parsed.root);
  summary.name = std::move(name);
  return summary;
}

// "package:line" of each method, the line of its name in that package's text.
std::string method_places(const std::optional<FunctionMethods>& methods) {
  // "none" stands for an unknown package or module, while a known module without such a function
  // gives an empty string. The number after each package is location.start, the offset noted
  // beside the lines of DIST and EXT.
  if (!methods) return "none";
  std::string out;
  for (const FoundMethod& found : methods->methods) {
    if (!out.empty()) out += ' ';
    out += std::string(found.package) + ":" + std::to_string(found.method->location.start);
  }
  return out;
}

// The offsets on the right are repeated in the expected places below, so a change in length here
// shifts them all. A qualified method is placed at its last name: "Dist.logcdf" starts at 11, but
// its place is 16, after "Dist.".
const char* const DIST =
    "module Sub\n"                     // 0
    "Dist.logcdf(d::N, x::Int) = x\n"  // 11: Dist.logcdf at 16
    "g(x) = x\n"                       // 41
    "end\n"                            // 50
    "\"Own.\"\n"                       // 54
    "logcdf(d::N, x) = x\n"            // 61
    "logcdf(d::C, x) = x\n"            // 81
    "Base.logcdf(y) = y\n"             // 101
    "struct S{T} <: A\n  x::T\nend\n"  // 120: S(x, y) at 148
    "S(x, y) = S(x)\n"                 // 148
    "Sub.g(y::Real) = y\n"             // 163: g at 167
    "Other.g(y) = y\n";
// Adds methods to a function, to a sub-module's function and to a type of Dist, each through its
// full name.
const char* const EXT =
    "Dist.logcdf(d::O, x) = x\n"  // 0: logcdf at 5
    "Dist.Sub.g(x::O) = x\n"      // 25: g at 34
    "Dist.S(o::O) = o\n";         // 46: S at 51

TEST(WorkspaceFunctionMethods, OwnRecordThenQualifiedAdditionsPackageByPackage) {
  semantic::ModuleSummary dist = package_summary("Dist", DIST);
  semantic::ModuleSummary ext = package_summary("DistExt", EXT);
  // Holds pointers to the two summaries, which must therefore outlive the array.
  const PackageTree trees[] = {{"Dist", &dist}, {"DistExt", &ext}};
  struct Case {
    const char* package;
    std::vector<std::string> path;
    const char* name;
    const char* places;
  };
  // For logcdf the places 61 and 81 are the package's own record and come first, though the method
  // at 16 stands earlier in the text: it is written in Sub as an addition. The extension's method
  // at 5 ends the list.
  const Case cases[] = {
      // `Base.logcdf` is another function; the sub-module's and the
      // extension's `Dist.logcdf` add to this one.
      {"Dist", {}, "logcdf", "Dist:61 Dist:81 Dist:16 DistExt:5"},
      // `Sub.g` in Dist is Sub's g; `Other.g` names no sub-module.
      {"Dist", {"Sub"}, "g", "Dist:41 Dist:167 DistExt:34"},
      {"Dist", {}, "S", "Dist:148 DistExt:51"},
      {"Dist", {}, "nothing_here", ""},
      {"Dist", {"Gone"}, "g", "none"},
      {"Other", {}, "logcdf", "none"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(method_places(workspace_function_methods(trees, c.package, c.path, c.name)), c.places) << c.name;
  }
  std::optional<FunctionMethods> own = workspace_function_methods(trees, "Dist", {}, "logcdf");
  ASSERT_TRUE(own && own->doc);
  EXPECT_EQ(own->doc->text, "Own.");
}

// "package:line" of each method, lines from 0 in that package's text.
std::string method_lines(const std::optional<FunctionMethods>& methods,
                         const std::map<std::string_view, std::string_view>& texts) {
  if (!methods) return "none";
  std::string out;
  for (const FoundMethod& found : methods->methods) {
    // Cuts the text at the method's name; the number of line breaks before it is the line, counted
    // from 0. A package not in texts makes at() throw.
    std::string_view text = texts.at(found.package).substr(0, found.method->location.start);
    if (!out.empty()) out += ' ';
    out += std::string(found.package) + ":" + std::to_string(std::ranges::count(text, '\n'));
  }
  return out;
}

// The numbers on the right are lines, not offsets, and the expected lists repeat them. Each
// sub-module reaches the same name in another way, and just those that import it from Dist add to
// Dist's function.
const char* const IMPORTING =
    "module Imp\n"  // 0
    "import ..Dist: logcdf\n"
    "logcdf(d::I, x) = x\n"  // 2
    "end\n"
    "module Alias\n"
    "import ..Dist: logcdf as lc\n"
    "lc(d::A) = d\n"  // 6
    "end\n"
    "module Uses\n"
    "using ..Dist: logcdf\n"
    "logcdf(d::U) = d\n"  // 10: a using lets no method be added
    "end\n"
    "module Twice\n"
    "import ..Dist.logcdf\n"
    "import ..Dist: logcdf\n"
    "logcdf(d::T) = d\n"  // 15
    "end\n"
    "module Outside\n"
    "import Base: logcdf\n"
    "logcdf(d::B) = d\n"  // 19
    "end\n"
    "logcdf(d::N, x) = x\n";  // 21
const char* const IMPORTING_OTHER =
    "import Dist: logcdf\n"
    "logcdf(d::O) = d\n"  // 1
    "module Deep\n"
    "import ..Other: logcdf\n"
    "logcdf(d::Q) = d\n"  // 4: through Other to Dist
    "end\n";

TEST(WorkspaceFunctionMethods, ModulesThatImportTheFunctionAddWhatTheyWriteUnqualified) {
  semantic::ModuleSummary dist = package_summary("Dist", IMPORTING);
  semantic::ModuleSummary other = package_summary("Other", IMPORTING_OTHER);
  const PackageTree trees[] = {{"Dist", &dist}, {"Other", &other}};
  const std::map<std::string_view, std::string_view> texts = {{"Dist", IMPORTING}, {"Other", IMPORTING_OTHER}};
  const char* const every = "Dist:21 Dist:2 Dist:6 Dist:15 Other:1 Other:4";
  struct Case {
    const char* package;
    std::vector<std::string> path;
    const char* name;
    const char* lines;
  };
  // The same list from the origin and from every module that imports it.
  const Case cases[] = {
      {"Dist", {}, "logcdf", every},           {"Dist", {"Imp"}, "logcdf", every},
      {"Dist", {"Alias"}, "lc", every},        {"Dist", {"Twice"}, "logcdf", every},
      {"Other", {"Deep"}, "logcdf", every},    {"Other", {}, "logcdf", every},
      {"Dist", {"Uses"}, "logcdf", "Dist:10"}, {"Dist", {"Outside"}, "logcdf", "Dist:19"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(method_lines(workspace_function_methods(trees, c.package, c.path, c.name), texts), c.lines)
        << c.package << " " << c.name;
  }
  const std::vector<std::string> alias = {"Alias"};
  // The alias leads back to the function's own package, module and name, which is why the hover
  // below equals that of logcdf itself.
  EXPECT_EQ(method_owner(trees, "Dist", alias, "lc"), (MethodOwner{"Dist", {}, "logcdf"}));
  std::optional<std::string> hover = workspace_declaration_markdown(trees, "Dist", alias, "lc");
  EXPECT_EQ(hover, workspace_declaration_markdown(trees, "Dist", {}, "logcdf"));
  ASSERT_TRUE(hover);
  // The method written as lc(d::A) is shown under the original name. Just the start is compared,
  // enough to see the order and the renaming.
  EXPECT_TRUE(hover->starts_with("```julia\nlogcdf(d::N, x)\nlogcdf(d::I, x)\nlogcdf(d::A)\n")) << *hover;
}

TEST(WorkspaceDeclarationMarkdown, TypesBeforeTheirConstructorsFunctionsWithEveryMethod) {
  semantic::ModuleSummary dist = package_summary("Dist", DIST);
  semantic::ModuleSummary ext = package_summary("DistExt", EXT);
  const PackageTree trees[] = {{"Dist", &dist}, {"DistExt", &ext}};
  // Methods appear in the order of the places found above, 61, 81, 16 and 5, without the qualifier
  // they were written with; the docstring follows after a rule.
  EXPECT_EQ(workspace_declaration_markdown(trees, "Dist", {}, "logcdf"),
            "```julia\nlogcdf(d::N, x)\nlogcdf(d::C, x)\nlogcdf(d::N, x::Int)\nlogcdf(d::O, x)\n```\n\n---\n\nOwn.");
  // The type shows its header without fields, and the written constructors, the extension's
  // included, follow in a block of their own.
  EXPECT_EQ(workspace_declaration_markdown(trees, "Dist", {}, "S"),
            "```julia\nstruct S{T} <: A\n```\n\n---\n\n```julia\nS(x, y)\nS(o::O)\n```");
  // A name that the module does not have gives no hover at all, not an empty code block.
  EXPECT_EQ(workspace_declaration_markdown(trees, "Dist", {}, "absent"), std::nullopt);
}

}  // namespace
}  // namespace quelm::ide
