// Hover over small documents: bindings, references resolved through the
// file's package, the library and Base, dotted names with the methods the
// package adds, and names inside the Julia code of docstrings.

#include "ide/hover/hover.hpp"

#include <map>

#include <fmt/format.h>

#include <gtest/gtest.h>

#include "semantic/semantic_model_builder.hpp"
#include "semantic/summarize.hpp"
#include "src/ide/source_library.hpp"
#include "syntax/parse.hpp"

namespace quelm::ide {
namespace hover_test {

using HoverLibrary = test_support::SourceLibrary;

std::string methods_named(std::string_view name, int count) {
  std::string out;
  for (int i = 0; i < count; ++i) out += fmt::format("{}(x{}) = x\n", name, i);
  return out;
}

// Base with an eleven-record `sort`, a macro, a type and a constant; a library
// `Lib` whose sub-module `Sub` exports `helper`; a library also named as the
// workspace package, which the package's own summary must win over; and
// `Frames` with types that have constructors.
const HoverLibrary& hover_library() {
  static const HoverLibrary library = [] {
    HoverLibrary out;
    out.add("Base", "export sort, Vector, @time, pi\n\"Sort it.\"\nfunction sort end\n" + methods_named("sort", 10) +
                        "\"Time it.\"\nmacro time(ex) ex end\n\"A vector.\"\nstruct Vector end\nconst pi = 3.14\n");
    out.add("Lib", "module Sub\nexport helper\n\"Helps.\"\nhelper(a, b = 1) = a\nend\n");
    out.add("Proj", "\"The library's area.\"\narea(x) = x\n");
    out.add("Frames",
            "export DataFrame, Index\n\"A table.\"\nmutable struct DataFrame <: AbstractDataFrame\n  cols\nend\n"
            "DataFrame() = DataFrame([])\nDataFrame(cols::Vector) = DataFrame(cols, 1)\n"
            "struct Index end\n\"Makes an index.\"\nIndex(n::Int) = Index()\n");
    return out;
  }();
  return library;
}

// The workspace package Proj: its own `area`, methods it adds to Base.sort,
// to an unknown module's `M.f` and to the type Base.Vector, and a sub-module.
std::optional<db::FileModuleContext> proj_context() {
  auto package = std::make_shared<semantic::PackageSummary>();
  package->package = "Proj";
  package->root = semantic::summarize_file(syntax::parse_source(
                                               "\"Compute the area.\"\narea(r::Real) = pi * r^2\n"
                                               "const LIMIT = 10\n"
                                               "Base.sort(x::Shape) = x\nBase.sort(x::Circle; by) = x\n"
                                               "M.f(x::Int) = x\n\"Extends Vector.\"\nBase.Vector(x::Shape) = x\n"
                                               "module Tokenize\n\"A lexer.\"\nstruct Lexer end\nend\n")
                      .root);
  package->root.name = "Proj";
  return db::FileModuleContext{std::move(package), {}};
}

struct Marked {
  std::string text;
  uint32_t offset = 0;
};

// "|" marks the cursor and is taken out of the text.
Marked marked(std::string_view with_marker) {
  size_t at = with_marker.find('|');
  return {std::string(with_marker.substr(0, at)) + std::string(with_marker.substr(at + 1)), static_cast<uint32_t>(at)};
}

struct HoverCase {
  const char* document;
  bool in_package;
  // Null for no hover; the range as the text it covers.
  const char* markdown;
  const char* covered = nullptr;
};

void check_hover_case(const HoverCase& c) {
  Marked doc = marked(c.document);
  syntax::ParseResult parse = syntax::parse_source(doc.text);
  semantic::SemanticModel model = semantic::build_semantic_model(parse.root);
  std::optional<db::FileModuleContext> context = c.in_package ? proj_context() : std::nullopt;
  text::LineIndex index(doc.text);
  std::optional<HoverAnswer> hover =
      hover_at({model, doc.text, hover_library(), context, parse.root}, doc.offset, index, text::PositionEncoding::Utf8);
  if (!c.markdown) {
    EXPECT_FALSE(hover) << c.document << "\n" << hover->markdown;
    return;
  }
  ASSERT_TRUE(hover) << c.document;
  EXPECT_EQ(hover->markdown, c.markdown) << c.document;
  size_t start = text::position_to_offset(index, hover->range.start.line, hover->range.start.character,
                                          text::PositionEncoding::Utf8);
  size_t end =
      text::position_to_offset(index, hover->range.end.line, hover->range.end.character, text::PositionEncoding::Utf8);
  EXPECT_EQ(doc.text.substr(start, end - start), c.covered) << c.document;
}

TEST(Hover, BindingsOfTheFile) {
  const HoverCase cases[] = {
      {"function f(a)\n  b = a\n  b|\nend\n", false, "```julia\nb\n```\n\n*local*", "b"},
      {"function f(a)\n  b = a\n  |b\nend\n", false, "```julia\nb\n```\n\n*local*", "b"},
      {"function f(a|)\n  a\nend\n", false, "```julia\na\n```\n\n*parameter*", "a"},
      // A function or type at module level reads as its summary declares it,
      // a type with its constructors.
      {"\"Doubles.\"\ntwice(x) = 2x\ntwi|ce(1)\n", false, "```julia\ntwice(x)\n```\n\n---\n\nDoubles.", "twice"},
      {"\"Doubles.\"\ntw|ice(x) = 2x\n", false, "```julia\ntwice(x)\n```\n\n---\n\nDoubles.", "twice"},
      {"\"A point.\"\nstruct Point\n    x::Int\nend\nPoint() = Point(0)\np = Poi|nt()\n", false,
       "```julia\nstruct Point\n```\n\n---\n\nA point.\n\n---\n\n```julia\nPoint()\n```", "Point"},
      // A local function shows its source line and kind.
      {"function outer()\n    inner(y) = y\n    inn|er(1)\nend\n", false, "```julia\ninner(y) = y\n```\n\n*function*",
       "inner"},
      {"x = 1\n  |  \n", false, nullptr},
      // A parameter that `@nospecialize` wraps, and a local that the
      // parenthesised block of a condition assigns.
      {"function panic(msg, @nospecialize(err = nothing))\n  er|r\nend\n", false, "```julia\nerr\n```\n\n*parameter*",
       "err"},
      {"function f(re, s)\n  if (m = match(re, s); m !== nothing)\n    |m\n  end\nend\n", false,
       "```julia\nm\n```\n\n*local*", "m"},
      {"function g(ps)\n  while (t = next(ps); t != 0)\n    ps = t|\n  end\nend\n", false,
       "```julia\nt\n```\n\n*local*", "t"},
  };
  for (const HoverCase& c : cases) check_hover_case(c);
}

TEST(Hover, NamesResolvedOutsideTheFile) {
  const HoverCase cases[] = {
      // Declared by another file of the package.
      {"area|(1)\n", true, "```julia\narea(r::Real)\n```\n\n---\n\nCompute the area.", "area"},
      {"LIMIT|\n", true, "```julia\nLIMIT = 10\n```", "LIMIT"},
      {"area|(1)\n", false, nullptr},
      // Base, unqualified: Base's declaration.
      {"so|rt([1])\n", false,
       "```julia\nsort\nsort(x0)\nsort(x1)\nsort(x2)\nsort(x3)\nsort(x4)\nsort(x5)\nsort(x6)\nsort(x7)\nsort(x8)\n# + 1 more "
       "method\n```\n\n---\n\nSort it.",
       "sort"},
      {"@time| 1\n", false, "```julia\n@time(ex)\n```\n\n---\n\nTime it.", "time"},
      {"p|i\n", false, "```julia\npi = 3.14\n```", "pi"},
      // An export of a sub-module brought in whole.
      {"using Lib.Sub\nhel|per(1)\n", false, "```julia\nhelper(a, b = 1)\n```\n\n---\n\nHelps.", "helper"},
      {"unknown_name|\n", false, nullptr},
      // The methods the package adds to Base's `sort` leave `sort` Base's,
      // shown after Base's own as `Base.sort` shows them.
      {"so|rt([1])\n", true,
       "```julia\nsort\nsort(x0)\nsort(x1)\nsort(x2)\nsort(x3)\nsort(x4)\nsort(x5)\nsort(x6)\nsort(x7)\nsort(x8)\n"
       "# + 3 more methods\n```\n\n---\n\nSort it.",
       "sort"},
  };
  for (const HoverCase& c : cases) check_hover_case(c);
}

TEST(Hover, DottedNames) {
  const HoverCase cases[] = {
      // Base's methods first, then the package's; the cap counts them all.
      {"Base.so|rt\n", true,
       "```julia\nsort\nsort(x0)\nsort(x1)\nsort(x2)\nsort(x3)\nsort(x4)\nsort(x5)\nsort(x6)\nsort(x7)\nsort(x8)\n"
       "# + 3 more methods\n```\n\n---\n\nSort it.",
       "Base.sort"},
      {"Base.so|rt\n", false,
       "```julia\nsort\nsort(x0)\nsort(x1)\nsort(x2)\nsort(x3)\nsort(x4)\nsort(x5)\nsort(x6)\nsort(x7)\nsort(x8)\n# + 1 more "
       "method\n```\n\n---\n\nSort it.",
       "Base.sort"},
      // The workspace package named Proj wins over the library's Proj.
      {"Proj.are|a\n", true, "```julia\narea(r::Real)\n```\n\n---\n\nCompute the area.", "Proj.area"},
      {"Proj.are|a\n", false, "```julia\narea(x)\n```\n\n---\n\nThe library's area.", "Proj.area"},
      // An unknown module: only the methods the package adds to it.
      {"M.f|\n", true, "```julia\nf(x::Int)\n```", "M.f"},
      {"M.x|\n", true, nullptr},
      {"M.f|\n", false, nullptr},
      // The methods the package adds to a type are its constructors, after it.
      {"Base.Vec|tor\n", true,
       "```julia\nstruct Vector\n```\n\n---\n\nA vector.\n\n---\n\n```julia\nVector(x::Shape)\n```", "Base.Vector"},
      {"Base.Vec|tor\n", false, "```julia\nstruct Vector\n```\n\n---\n\nA vector.", "Base.Vector"},
      {"Base.@ti|me 1\n", false, "```julia\n@time(ex)\n```\n\n---\n\nTime it.", "Base.@time"},
      {"Lib.Sub.hel|per\n", false, "```julia\nhelper(a, b = 1)\n```\n\n---\n\nHelps.", "Lib.Sub.helper"},
      {"Lib.Nope.hel|per\n", false, nullptr},
      // A sub-module of the package, which another of its files defines.
      {"Tokenize.Lex|er()\n", true, "```julia\nstruct Lexer\n```\n\n---\n\nA lexer.", "Tokenize.Lexer"},
      {"Tokenize.Lex|er()\n", false, nullptr},
      // A dotted name that gives nothing does not fall back on its last part.
      {"Base.nothing_here|\n", false, nullptr},
  };
  for (const HoverCase& c : cases) check_hover_case(c);
}

// A type shows its declaration and docstring first, then its constructors.
TEST(Hover, TypesBeforeTheirConstructors) {
  const char* data_frame =
      "```julia\nmutable struct DataFrame <: AbstractDataFrame\n```\n\n---\n\nA table.\n\n---\n\n"
      "```julia\nDataFrame()\nDataFrame(cols::Vector)\n```";
  const HoverCase cases[] = {
      {"using Frames\nData|Frame()\n", false, data_frame, "DataFrame"},
      {"using Frames\nf(x::Data|Frame) = x\n", false, data_frame, "DataFrame"},
      {"Frames.Data|Frame\n", false, data_frame, "Frames.DataFrame"},
      // Without a docstring of its own, the constructors' documents the type.
      {"using Frames\nInd|ex(1)\n", false,
       "```julia\nstruct Index\n```\n\n---\n\nMakes an index.\n\n---\n\n```julia\nIndex(n::Int)\n```", "Index"},
  };
  for (const HoverCase& c : cases) check_hover_case(c);
}

// The name before a "." is a use of its binding like any other; where it
// names a module, the dotted name keeps its meaning.
TEST(Hover, TheReceiverOfADottedName) {
  const HoverCase cases[] = {
      {"function f(joiner)\n  joi|ner.dfl\nend\n", false, "```julia\njoiner\n```\n\n*parameter*", "joiner"},
      {"function f(p)\n  p|.f(1)\nend\n", false, "```julia\np\n```\n\n*parameter*", "p"},
      {"x = 1\n|x.f.g\n", false, "```julia\nx\n```\n\n*global*", "x"},
      // A value named like a module is still the value.
      {"function g(Base)\n  Ba|se.sort\nend\n", false, "```julia\nBase\n```\n\n*parameter*", "Base"},
      // A global of another file of the package.
      {"LIM|IT.x\n", true, "```julia\nLIMIT = 10\n```", "LIMIT"},
      // A module of the file, and modules the dotted name leads into.
      {"module M\nf() = 1\nend\nM|.f\n", false, "```julia\nM\n```\n\n*module*", "M"},
      {"M|.f\n", true, "```julia\nf(x::Int)\n```", "M.f"},
      {"Lib.Sub|.helper\n", false, "```julia\nhelper(a, b = 1)\n```\n\n---\n\nHelps.", "Lib.Sub.helper"},
      // The field after the receiver is no name of the file.
      {"x = 1\nx.f|\n", false, nullptr},
  };
  for (const HoverCase& c : cases) check_hover_case(c);
}

TEST(Hover, CodeInsideDocstrings) {
  const HoverCase cases[] = {
      // A name the code does not define: resolved where the documented
      // function starts, so its own name shows its hover in the file.
      {"\"\"\"\n    area(r)\n\n```jldoctest\njulia> are|a(2)\n```\n\"\"\"\narea(r) = pi * r^2\n", false,
       "```julia\narea(r)\n```\n\n---\n\narea(r)\n\n```jldoctest\njulia> area(2)\n```",
       "area"},
      // A doctest's prompt is not code: the input binds its name.
      {"\"\"\"\n```jldoctest\njulia> y = 1\n1\n\njulia> y|\n```\n\"\"\"\nf(x) = x\n", false,
       "```julia\ny\n```\n\n*global*", "y"},
      // A name the code defines: the code's own binding, range in the file.
      {"\"\"\"\n```julia\ny = 1\ny|\n```\n\"\"\"\nf(x) = x\n", false, "```julia\ny\n```\n\n*global*", "y"},
      {"\"\"\"\n```julia\nso|rt([2, 1])\n```\n\"\"\"\nf(x) = x\n", false,
       "```julia\nsort\nsort(x0)\nsort(x1)\nsort(x2)\nsort(x3)\nsort(x4)\nsort(x5)\nsort(x6)\nsort(x7)\nsort(x8)\n# + 1 more "
       "method\n```\n\n---\n\nSort it.",
       "sort"},
      // Outside a code block: the document's hover there, which is none.
      {"\"\"\"\nSee ar|ea.\n```julia\narea(1)\n```\n\"\"\"\narea(r) = r\n", false, nullptr},
      // Code in another language is not Julia.
      {"\"\"\"\n```python\nare|a(1)\n```\n\"\"\"\narea(r) = r\n", false, nullptr},
  };
  for (const HoverCase& c : cases) check_hover_case(c);
}

TEST(Hover, RangeInUtf16Positions) {
  Marked doc = marked("s = \"\xF0\x9D\x90\x80\"; function g(a)\n  \xC3\xA9 = a; \xC3\xA9|\nend\n");
  syntax::ParseResult parse = syntax::parse_source(doc.text);
  semantic::SemanticModel model = semantic::build_semantic_model(parse.root);
  text::LineIndex index(doc.text);
  std::optional<db::FileModuleContext> none;
  std::optional<HoverAnswer> hover =
      hover_at({model, doc.text, hover_library(), none, parse.root}, doc.offset, index, text::PositionEncoding::Utf16);
  ASSERT_TRUE(hover);
  EXPECT_EQ(hover->range, (protocol::LspRange{{1, 9}, {1, 10}}));
}

}  // namespace hover_test
}  // namespace quelm::ide
