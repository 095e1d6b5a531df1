// Hover over small documents, as the case files of tests/data/ide/hover
// show it: bindings, references resolved through the file's package, the
// library and Base, dotted names with the methods the package adds, and
// names inside the Julia code of docstrings.

#include "ide/hover/hover.hpp"

#include <map>

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "semantic/semantic_model_builder.hpp"
#include "semantic/summarize.hpp"
#include "src/ide/source_library.hpp"
#include "support/golden.hpp"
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
  package->root =
      semantic::summarize_file(syntax::parse_source("\"Compute the area.\"\narea(r::Real) = pi * r^2\n"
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

// The hover at the cursor as the case files show it: "covers NAME", the
// text the range covers, then the markdown; "no hover" without one.
std::string shown_hover(const Marked& doc, const std::optional<db::FileModuleContext>& context) {
  syntax::ParseResult parse = syntax::parse_source(doc.text);
  semantic::SemanticModel model = semantic::build_semantic_model(parse.root);
  text::LineIndex index(doc.text);
  std::optional<HoverAnswer> hover = hover_at({model, doc.text, hover_library(), context, parse.root}, doc.offset,
                                              index, text::PositionEncoding::Utf8);
  if (!hover) return "no hover\n";
  size_t start = text::position_to_offset(index, hover->range.start.line, hover->range.start.character,
                                          text::PositionEncoding::Utf8);
  size_t end =
      text::position_to_offset(index, hover->range.end.line, hover->range.end.character, text::PositionEncoding::Utf8);
  return "covers " + doc.text.substr(start, end - start) + "\n" + hover->markdown + "\n";
}

// Each case of tests/data/ide/hover: a document with "|" at the cursor, its
// hover in a file of no package (`hover`) and in a file of the package Proj
// (`in_package`, shown only where it differs).
std::vector<testing::GoldenOutput> hover_outputs(std::string_view source) {
  Marked doc = marked(source);
  std::string alone = shown_hover(doc, std::nullopt);
  std::string in_package = shown_hover(doc, proj_context());
  if (in_package == alone) in_package.clear();
  return {{"hover", alone}, {"in_package", in_package, true}};
}

[[maybe_unused]] const bool REGISTERED = testing::register_golden_tests(
    "HoverGolden", std::filesystem::path(QUELM_TEST_DATA) / "ide" / "hover", hover_outputs);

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
