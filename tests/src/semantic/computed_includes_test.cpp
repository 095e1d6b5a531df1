/*
 * Parses short sources and checks which `include` calls are reported as computed, in which module
 * they stand and whether they are plain. Each source with a finding also goes through the byte
 * scan, which may let too much through but must not miss such a file.
 */
#include "semantic/computed_includes.hpp"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "syntax/parse.hpp"

namespace quelm::semantic {
namespace {

// Each computed include as "Outer.Inner plain" or "Outer.Inner module";
// the byte scan must let every file with one through.
std::vector<std::string> computed_of(std::string_view text) {
  std::vector<std::string> lines;
  syntax::ParseResult parsed = syntax::parse_source(text);
  for (const ComputedInclude& site : collect_computed_includes(parsed.root)) {
    std::string line;
    // At the top level the path is empty, so the line starts with the space: " plain".
    for (const Name& name : site.module_path) line += (line.empty() ? "" : ".") + std::string(name.view());
    lines.push_back(line + (site.plain ? " plain" : " module"));
  }
  if (!lines.empty()) {
    EXPECT_TRUE(may_hold_computed_include(text)) << text;
  }
  return lines;
}

// An interpolated or prefixed string counts as computed, while an `include` in a comment or string
// does not.
TEST(ComputedIncludes, CallsWhosePathIsNotALiteral) {
  struct Case {
    std::string text;
    std::vector<std::string> found;
  };
  const std::vector<Case> cases = {
      {"include(\"a.jl\")\ninclude( \"b.jl\" )\n", {}},
      {"include(\"a.jl\") # a literal lets the scan pass over the file\n", {}},
      {"# include(f)\n\"include\"\n", {}},
      {"for f in fs\n include(joinpath(\"d\", f))\nend\n", {" plain"}},
      {"module A\nmodule B\ninclude(f)\nend\nend\n", {"A.B plain"}},
      {"include(\"a$x.jl\")\n", {" plain"}},
      {"include(raw\"a.jl\")\n", {" plain"}},
      {"include(mapexpr, \"a.jl\")\n", {" module"}},
      {"module A\nBase.include(@__MODULE__, f)\nend\n", {"A module"}},
      {"@eval include($(joinpath(@__DIR__, \"t.jl\")))\n", {" plain"}},
  };
  for (const Case& c : cases) EXPECT_EQ(computed_of(c.text), c.found) << c.text;
  // The scan must also turn files away, here one whose only includes have literal paths.
  EXPECT_FALSE(may_hold_computed_include("include(\"a.jl\")\nx = 1 # include(\"b.jl\")\n"));
}

}  // namespace
}  // namespace quelm::semantic
