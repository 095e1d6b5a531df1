// Signature help over small documents ("|" is the cursor): the cursor's
// argument, the callee of the file or of the library, the active signature
// and parameter, and docstring code.

#include "ide/signature_help/signature_help.hpp"

#include <gtest/gtest.h>

#include "env/base_exports.hpp"
#include "env/library_index.hpp"
#include "semantic/semantic_model_builder.hpp"
#include "semantic/summarize.hpp"
#include "syntax/accessors.hpp"
#include "syntax/parse.hpp"

namespace quelm::ide {
namespace signature_help_test {

using semantic::MethodSignature;
using semantic::ParamSummary;

// A source text with its cursor mark taken out, and the byte offset where the mark stood.
struct Marked {
  std::string text;
  uint32_t offset;
};

// The text must hold a "|": without one, find returns npos and erase throws std::out_of_range.
// Just the first "|" is removed, so none may stand before the cursor's. For example "f(a, |"
// becomes "f(a, " with offset 5.
Marked mark(std::string text) {
  size_t at = text.find('|');
  text.erase(at, 1);
  return {std::move(text), static_cast<uint32_t>(at)};
}

// Both optional fields stay empty, so a label built from such a parameter shows its bare name, as
// in "f(a; flag, verbose)".
ParamSummary param(std::string name, bool varargs = false) {
  return ParamSummary{std::move(name), std::nullopt, std::nullopt, varargs};
}

// Sets has_arguments by hand, because these signatures do not come from summarize_file.
MethodSignature method(std::vector<ParamSummary> params, std::vector<ParamSummary> kwparams = {}) {
  MethodSignature out;
  out.params = std::move(params);
  out.kwparams = std::move(kwparams);
  out.has_arguments = true;
  return out;
}

// The name is needed twice: it is copied into the package first and moved into the root last, so
// the two assignments cannot be swapped. The parse result is a temporary that is gone before the
// function returns.
std::shared_ptr<semantic::PackageSummary> summarized(std::string name, std::string_view source) {
  auto package = std::make_shared<semantic::PackageSummary>();
  package->package = name;
  package->root = semantic::summarize_file(syntax::parse_source(source).root);
  package->root.name = std::move(name);
  return package;
}

// A library of one package "Lib" exporting f, g, h, m, many, and a
// sub-module Math with sin; and "Shapes" exporting two structs, one with
// constructors.
class SignatureLibrary {
 public:
  // Lib's functions are written by hand, so each test knows the exact parameter lists; Shapes is
  // summarised from source, since its tests are about structs and their constructors.
  SignatureLibrary() {
    packages = env::base_exports_snapshot();
    auto lib = std::make_shared<semantic::PackageSummary>(env::snapshot_summary("Lib", "f\ng\nh\nm\nmany\n"));
    // Every function gets the same padded docstring, "  Docs.\n", so that a test can see the
    // padding removed in the answer.
    auto add = [&](semantic::ModuleSummary& module, std::string name, std::vector<MethodSignature> methods) {
      module.functions.push_back(semantic::FunctionSummary{std::move(name), std::nullopt, std::move(methods),
                                                           semantic::SummaryDocstring{"  Docs.\n", {}}});
    };
    semantic::ModuleSummary& root = lib->root;
    // The first f takes one positional argument and two keywords, the second two positional
    // arguments and no keywords. A second argument therefore has to move the active signature, and
    // a keyword has to stay with the first.
    add(root, "f", {method({param("a")}, {param("flag"), param("verbose")}), method({param("a"), param("b")})});
    add(root, "g", {method({param("x"), param("args", true)})});
    add(root, "h", {method({param("x"), param("y")})});
    add(root, "m", {method({param("x")}), method({param("x"), param("y")})});
    // Two more than the ten signatures an answer may hold, so the cut shows.
    std::vector<MethodSignature> twelve(12, method({param("x")}));
    add(root, "many", twelve);
    // Filled before it is moved into the root; after the push_back this local must not be added
    // to.
    semantic::ModuleSummary math;
    math.name = "Math";
    add(math, "sin", {method({param("x")})});
    root.submodules.push_back(std::move(math));
    packages.emplace("Lib", std::move(lib));
    packages.emplace("Shapes", summarized("Shapes",
                                          "export Pt, Frame\n"
                                          "struct Pt\n  a::Int\n  b\nend\n"
                                          "\"A frame.\"\nstruct Frame\n  cols\nend\n"
                                          "Frame() = Frame([])\nFrame(n::Int) = Frame(zeros(n))\n"));
    // Made last, when packages holds all its entries.
    lookup = std::make_unique<env::PackageMapLookup>(packages);
  }

  // Runs the whole path for one marked text: cut out the mark, parse, build the model, ask at the
  // offset. The tree and the model are locals that end with the call, so tests look at nothing but
  // the returned answer. Without a context the file belongs to no package, and names such as nrow
  // of Proj stay unknown.
  std::optional<SignatureHelp> help(const std::string& marked,
                                    const std::optional<db::FileModuleContext>& context = std::nullopt) const {
    Marked at = mark(marked);
    syntax::ParseResult parsed = syntax::parse_source(at.text);
    semantic::SemanticModel model = semantic::build_semantic_model(parsed.root);
    return signature_help_at({model, *lookup, context, parsed.root}, at.offset);
  }

  // Declared before lookup, so it is constructed first and destroyed after the lookup made from
  // it.
  env::PackageMap packages;
  std::unique_ptr<env::PackageMapLookup> lookup;
};

// Turns the variant into text so that a case can state it as one string. Whatever is neither
// positional nor a named keyword reads as "keyword section", the place after ";" where no keyword
// is named yet.
std::string describe(const ArgumentPosition& position) {
  if (const auto* p = std::get_if<PositionalArgument>(&position)) return "positional " + std::to_string(p->index);
  if (const auto* k = std::get_if<KeywordArgument>(&position)) return "keyword " + k->name;
  return "keyword section";
}

TEST(SignatureHelpCursor, TheCallAndTheArgumentUnderTheCursor) {
  // The cursor belongs to a call from just after its "(" to just after its ")": "f|(x)" has none,
  // "g(f|(x))" is still in g, and "f(x)|" is in f. Commas inside a nested bracket do not count, so
  // "f(a, [1, 2|])" is at argument 1. A keyword is recognised without ";" too, as in "f(a, k =
  // 1|)".
  struct Case {
    const char* text;
    const char* callee;  // the call's callee text, or "" for none
    const char* position;
  } cases[] = {
      {"f(|", "f", "positional 0"},
      {"f(a, |", "f", "positional 1"},
      {"f(a, g(b, |))", "g", "positional 1"},
      {"f(a, [1, 2|])", "f", "positional 1"},
      {"f|(x)", "", ""},
      {"g(f|(x))", "g", "positional 0"},
      {"f(x)|", "f", "positional 0"},
      {"f(a; |", "f", "keyword section"},
      {"f(a; verbose = tr|", "f", "keyword verbose"},
      {"f(a, k = 1|)", "f", "keyword k"},
      {"f(a; k = 1, |)", "f", "keyword section"},
      {"x = 1|", "", ""},
  };
  for (const Case& c : cases) {
    Marked at = mark(c.text);
    syntax::ParseResult parsed = syntax::parse_source(at.text);
    std::optional<syntax::SyntaxNode> call = enclosing_call_at(parsed.root, at.offset);
    // An empty callee means that no call may be found; the case ends here because there is no node
    // to look into.
    if (std::string_view(c.callee).empty()) {
      EXPECT_FALSE(call) << c.text;
      continue;
    }
    // Has to stop the test on failure, as the lines below dereference the call.
    ASSERT_TRUE(call) << c.text;
    EXPECT_EQ(call->first_child().text(), c.callee) << c.text;
    EXPECT_EQ(describe(argument_position_at(*syntax::child_arg_list(*call), at.offset)), c.position) << c.text;
  }
}

TEST(SignatureHelpAnswer, ActiveSignatureAndParameterByCallee) {
  SignatureLibrary library;
  struct Case {
    const char* text;
    uint32_t active_signature;
    // Counts the positional parameters first and the keywords after them: in f(a; flag, verbose),
    // a is 0, flag 1 and verbose 2. An unknown keyword such as "other", or none yet, marks the
    // first keyword, 1. Surplus arguments stay on the last parameter: the fifth argument of g(x,
    // args...) marks 1, and so does the third of h(x, y), which no method can take.
    std::optional<uint32_t> active_parameter;
  } cases[] = {
      {"using Lib\nf(|", 0, 0},
      {"using Lib\nf(a, |", 1, 1},
      {"using Lib\nf(a; |", 0, 1},
      {"using Lib\nf(a; verbose = tr|", 0, 2},
      {"using Lib\nf(a; other = 1|", 0, 1},
      {"using Lib\ng(a, b, c, d, e|", 0, 1},
      {"using Lib\nh(a, b, c|", 0, 1},
      {"using Lib\nm(a, |", 1, 1},
  };
  for (const Case& c : cases) {
    std::optional<SignatureHelp> help = library.help(c.text);
    ASSERT_TRUE(help) << c.text;
    EXPECT_EQ(help->active_signature, c.active_signature) << c.text;
    EXPECT_EQ(help->active_parameter, c.active_parameter) << c.text;
  }
  // A method without keyword parameters marks nothing after ";".
  std::optional<SignatureHelp> help = library.help("using Lib\nf(a; verbose = tr|");
  ASSERT_TRUE(help);
  // Each signature has its own active parameter beside the one of the whole answer; here the
  // second f(a, b) has no keyword to mark.
  EXPECT_EQ(help->signatures[1].active_parameter, std::nullopt);
  EXPECT_EQ(help->signatures[0].label, "f(a; flag, verbose)");
  EXPECT_EQ(help->signatures[0].documentation, "Docs.");
}

TEST(SignatureHelpAnswer, AtMostTenSignatures) {
  SignatureLibrary library;
  std::optional<SignatureHelp> help = library.help("using Lib\nmany(|");
  ASSERT_TRUE(help);
  EXPECT_EQ(help->signatures.size(), 10u);
}

TEST(SignatureHelpAnswer, BaseFunctionsWithoutAnyIndex) {
  SignatureLibrary library;
  // A qualified callee is followed step by step, from the package Lib to its sub-module Math to
  // sin, and needs no "using". If a step is not found there is no answer, and the same holds for
  // an unknown name and for a variable such as x = 1.
  std::optional<SignatureHelp> help = library.help("Lib.Math.sin(|");
  ASSERT_TRUE(help);
  EXPECT_EQ(help->signatures[0].label, "sin(x)");
  EXPECT_FALSE(library.help("Nope.Math.sin(|"));
  EXPECT_FALSE(library.help("Lib.Nope.sin(|"));
  EXPECT_FALSE(library.help("unknown(|"));
  EXPECT_FALSE(library.help("x = 1\nx(|"));
}

TEST(SignatureHelpAnswer, AFunctionOfTheFileShowsItsWrittenSignature) {
  SignatureLibrary library;
  std::string text =
      "\"Scales.\"\n"
      "function scale(x :: Int  =  2, ys...; verbose = false, level::Int = 1)\nend\n"
      "scale(1; level = 3|)";
  std::optional<SignatureHelp> help = library.help(text);
  ASSERT_TRUE(help);
  ASSERT_EQ(help->signatures.size(), 1u);
  const SignatureInformation& signature = help->signatures[0];
  // The label is the text as written, with runs of spaces reduced to one: "x :: Int  =  2" becomes
  // "x :: Int = 2".
  EXPECT_EQ(signature.label, "scale(x :: Int = 2, ys...; verbose = false, level::Int = 1)");
  EXPECT_EQ(signature.documentation, "Scales.");
  ASSERT_EQ(signature.parameters.size(), 4u);
  // Parameters are given as start and end offsets into the label. "scale(" takes 6 characters and
  // "x :: Int = 2" takes 12, hence 6 to 18, the end not included.
  EXPECT_EQ(signature.parameters[0], (std::pair<uint32_t, uint32_t>{6, 18}));
  // The keyword named level is marked, not the first keyword, though the
  // parameter is written with its type and default.
  EXPECT_EQ(help->active_parameter, 3u);
  // Changes a copy, so text.find still sees the unchanged text. The mark follows the replaced part
  // and so still ends the new argument; "level = 3" matches in the call alone, as the definition
  // writes "level::Int = 1".
  help = library.help(std::string(text).replace(text.find("level = 3"), 9, "verbose = tr"));
  ASSERT_TRUE(help);
  EXPECT_EQ(help->active_parameter, 2u);
}

TEST(SignatureHelpAnswer, ADocstringCodeBlockAnswersForItsCode) {
  SignatureLibrary library;
  std::string text =
      "\"\"\"\n"
      "```julia\n"
      "area(2, |)\n"
      "```\n"
      "\"\"\"\n"
      "area(w, h) = w * h\n";
  // The call is inside a fenced block, yet its callee is defined in the file around it. The cursor
  // after the comma is at argument 1, which is h.
  std::optional<SignatureHelp> help = library.help(text);
  ASSERT_TRUE(help);
  EXPECT_EQ(help->signatures[0].label, "area(w, h)");
  EXPECT_EQ(help->active_parameter, 1u);
  // The same call in the docstring's prose, outside a fence, is not code and gets no answer.
  EXPECT_FALSE(library.help("\"\"\"\nSee area(2, |).\n\"\"\"\narea(w, h) = w * h\n"));
}

std::vector<std::string> labels(const SignatureHelp& help) {
  std::vector<std::string> out;
  for (const SignatureInformation& signature : help.signatures) out.push_back(signature.label);
  return out;
}

// Every method a name stands for, wherever it is defined, and the first one
// that can take the arguments typed so far active.
TEST(SignatureHelpAnswer, EveryMethodOfTheCallee) {
  SignatureLibrary library;
  // Proj is not put into the library, so its names can be reached just through the context passed
  // to help.
  auto package = summarized("Proj",
                            "nrow(df) = 1\nnrow(df, cols::Int) = 2\n"
                            "\"A state.\"\nstruct ParseState\n  stream\n  pos::Int\nend\n"
                            "struct Span\n  first\n  last\nend\nSpan(first) = Span(first, first)\n");
  std::optional<db::FileModuleContext> in_package = db::FileModuleContext{package, {}};
  struct Case {
    const char* text;
    bool in_package;
    // In the order of the answer; an empty list means that no help is expected at all.
    std::vector<std::string> labels;
    uint32_t active_signature;
    std::optional<uint32_t> active_parameter;
  } cases[] = {
      // Two methods written in the file; the second takes two arguments.
      {"seriestype_supported(pkg) = true\nseriestype_supported(pkg, st) = false\nseriestype_supported(p, |",
       false,
       {"seriestype_supported(pkg)", "seriestype_supported(pkg, st)"},
       1,
       1},
      // A written splat takes any number of arguments.
      {"h(x) = 1\nh(x, ys...) = 2\nh(1, 2, 3|", false, {"h(x)", "h(x, ys...)"}, 1, 1},
      // A struct of the file: its default constructor, then those after it.
      {"struct Point\n  x::Int\n  \"Doc.\"\n  y::Int\nend\nPoint(x) = Point(x, 0)\nPoint(1, |",
       false,
       {"Point(x::Int, y::Int)", "Point(x)"},
       0,
       1},
      // Used above its definition, as the file's names are declared first.
      {"t = RawToken(1, |)\nstruct RawToken\n  kind::Int\n  start::Int\nend\n",
       false,
       {"RawToken(kind::Int, start::Int)"},
       0,
       1},
      // A constructor inside the struct replaces the default one, and so does
      // one after it with the same parameters.
      {"struct P\n  x\n  P(x::Int) = new(x)\nend\nP(|", false, {"P(x::Int)"}, 0, 0},
      {"@kwdef struct K\n  x::Int = 1\nend\nK(x::Int) = K(; x)\nK(|", false, {"K(x::Int)"}, 0, 0},
      // A function and a struct of another file of the package.
      {"nrow(df, |", true, {"nrow(df)", "nrow(df, cols::Int)"}, 1, 1},
      {"nrow(|", false, {}, 0, std::nullopt},
      {"ParseState(s, |", true, {"ParseState(stream, pos::Int)"}, 0, 1},
      {"Span(1, |", true, {"Span(first, last)", "Span(first)"}, 0, 1},
      {"Proj.nrow(|", true, {"nrow(df)", "nrow(df, cols::Int)"}, 0, 0},
      // Library structs: the default constructor unless a written one
      // takes the fields (as one written inside the struct does).
      {"using Shapes\nFrame(|", false, {"Frame()", "Frame(n::Int)"}, 1, 0},
      {"using Shapes\nPt(1, |", false, {"Pt(a::Int, b)"}, 0, 1},
  };
  for (const Case& c : cases) {
    // Frame(| shows how the active signature is chosen: Frame() has no place for argument 0, so
    // the choice falls on Frame(n::Int) at index 1. For "Span(1, |" the default constructor is
    // first and already takes two arguments, so it stays at 0.
    std::optional<SignatureHelp> help = library.help(c.text, c.in_package ? in_package : std::nullopt);
    if (c.labels.empty()) {
      EXPECT_FALSE(help) << c.text;
      continue;
    }
    ASSERT_TRUE(help) << c.text;
    EXPECT_EQ(labels(*help), c.labels) << c.text;
    EXPECT_EQ(help->active_signature, c.active_signature) << c.text;
    EXPECT_EQ(help->active_parameter, c.active_parameter) << c.text;
  }
  // A type's docstring documents its constructors.
  std::optional<SignatureHelp> help = library.help("using Shapes\nFrame(|");
  ASSERT_TRUE(help);
  EXPECT_EQ(help->signatures[0].documentation, "A frame.");
  help = library.help("ParseState(|", in_package);
  ASSERT_TRUE(help);
  EXPECT_EQ(help->signatures[0].documentation, "A state.");
}

// Labels keep a parameter as written, with type, default or splat, so the name has to be cut out
// before it can be compared with the keyword in the call.
TEST(SignatureHelpAnswer, KeywordNamesAreMatchedByTheirLeadingIdentifier) {
  // Only the first entry spells out std::pair; the element type of the list is deduced from it.
  for (auto [written, name] : {std::pair{"verbose = false", "verbose"},
                               {"level::Int = 1", "level"},
                               {"xs...", "xs"},
                               {"k", "k"},
                               {"x :: Int", "x"}}) {
    EXPECT_EQ(parameter_match_name(written), name) << written;
  }
}

}  // namespace signature_help_test
}  // namespace quelm::ide
