// Signature help over small documents ("|" is the cursor): the cursor's
// argument, the callee of the file or of the library, the active signature
// and parameter, and docstring code.

#include "server/signature_help.hpp"

#include <gtest/gtest.h>

#include "env/base_exports.hpp"
#include "env/library_index.hpp"
#include "semantic/semantic_model_builder.hpp"
#include "syntax/accessors.hpp"
#include "syntax/parse.hpp"

namespace quelm::server {
namespace signature_help_test {

using semantic::MethodSignature;
using semantic::ParamSummary;

// The source with its cursor bar taken out, and the byte offset where the bar stood, which is the
// cursor passed on to the code under test.
struct Marked {
  std::string text;
  uint32_t offset;
};

// Only the first bar is removed. The text must contain one: with none, find gives npos and erase
// throws std::out_of_range. For example "f(a, |" becomes "f(a, " with offset 5, the end of the
// text.
Marked mark(std::string text) {
  size_t at = text.find('|');
  text.erase(at, 1);
  return {std::move(text), static_cast<uint32_t>(at)};
}

// The two optional fields stay empty, so such a parameter appears in a label as its bare name, as
// in "f(a; flag, verbose)".
ParamSummary param(std::string name, bool varargs = false) {
  return ParamSummary{std::move(name), std::nullopt, std::nullopt, varargs};
}

MethodSignature method(std::vector<ParamSummary> params, std::vector<ParamSummary> kwparams = {}) {
  MethodSignature out;
  out.params = std::move(params);
  out.kwparams = std::move(kwparams);
  out.has_arguments = true;
  return out;
}

// A library of one package "Lib" exporting f, g, h, m, many, and a
// sub-module Math with sin.
class SignatureLibrary {
 public:
  // The lookup is built last, once "Lib" has been put into the map it is made from. The names
  // passed to snapshot_summary are one per line, and the functions are then filled in through the
  // root module before the shared pointer is moved into the map.
  SignatureLibrary() {
    packages = env::base_exports_snapshot();
    auto lib = std::make_shared<semantic::PackageSummary>(env::snapshot_summary("Lib", "f\ng\nh\nm\nmany\n"));
    // The docstring carries leading spaces and a final newline on purpose: the answer is expected
    // to show "Docs." with both trimmed.
    auto add = [&](semantic::ModuleSummary& module, std::string name, std::vector<MethodSignature> methods) {
      module.functions.push_back(semantic::FunctionSummary{std::move(name), std::nullopt, std::move(methods),
                                                           semantic::SummaryDocstring{"  Docs.\n", {}}});
    };
    semantic::ModuleSummary& root = lib->root;
    add(root, "f", {method({param("a")}, {param("flag"), param("verbose")}), method({param("a"), param("b")})});
    add(root, "g", {method({param("x"), param("args", true)})});
    add(root, "h", {method({param("x"), param("y")})});
    add(root, "m", {method({param("x")}), method({param("x"), param("y")})});
    // Twelve equal methods are two more than an answer may list, so the limit of ten can be seen
    // to cut.
    std::vector<MethodSignature> twelve(12, method({param("x")}));
    add(root, "many", twelve);
    semantic::ModuleSummary math;
    math.name = "Math";
    add(math, "sin", {method({param("x")})});
    root.submodules.push_back(std::move(math));
    packages.emplace("Lib", std::move(lib));
    lookup = std::make_unique<env::PackageMapLookup>(packages);
  }

  // Each call parses the text and builds its model afresh, so the cases share nothing but the
  // library.
  std::optional<SignatureHelp> help(const std::string& marked) const {
    Marked at = mark(marked);
    syntax::ParseResult parsed = syntax::parse_source(at.text);
    semantic::SemanticModel model = semantic::build_semantic_model(parsed.root);
    return signature_help_at(model, *lookup, parsed.root, at.offset);
  }

  env::PackageMap packages;
  std::unique_ptr<env::PackageMapLookup> lookup;
};

// get_if gives null when the variant holds another alternative, so the last return stands for the
// position after ";" where no keyword is named yet.
std::string describe(const ArgumentPosition& position) {
  if (const auto* p = std::get_if<PositionalArgument>(&position)) return "positional " + std::to_string(p->index);
  if (const auto* k = std::get_if<KeywordArgument>(&position)) return "keyword " + k->name;
  return "keyword section";
}

// A cursor on the callee's name is outside that call's arguments: "f|(x)" finds no call, while
// "g(f|(x))" finds the outer g. A cursor just behind the closing parenthesis still belongs to the
// call. Commas inside a nested bracket don't count, so "f(a, [1, 2|])" stays at positional 1. A
// named argument is a keyword before ";" as well as after it.
TEST(SignatureHelpCursor, TheCallAndTheArgumentUnderTheCursor) {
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
    // The string_view makes this a test of the characters; comparing the const char* with "" would
    // compare addresses.
    if (std::string_view(c.callee).empty()) {
      EXPECT_FALSE(call) << c.text;
      continue;
    }
    ASSERT_TRUE(call) << c.text;
    EXPECT_EQ(call->first_child().text(), c.callee) << c.text;
    EXPECT_EQ(describe(argument_position_at(*syntax::child_arg_list(*call), at.offset)), c.position) << c.text;
  }
}

// Parameters are numbered across the ";", so for f(a; flag, verbose) a is 0, flag 1 and verbose 2.
// A second positional argument doesn't fit that method, so f(a, b) at index 1 becomes active. An
// unknown keyword falls back to the first keyword, 1. Extra arguments stay on the last positional
// parameter: the fifth argument of g is taken by its varargs at 1, and the third of h, which has
// no room for it, also marks 1.
TEST(SignatureHelpAnswer, ActiveSignatureAndParameterByCallee) {
  SignatureLibrary library;
  struct Case {
    const char* text;
    uint32_t active_signature;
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

// A qualified callee is followed module by module from the package name, with no `using` in the
// text. A wrong package, a wrong submodule, an unknown bare name and a name bound to a number each
// give no help at all.
TEST(SignatureHelpAnswer, BaseFunctionsWithoutAnyIndex) {
  SignatureLibrary library;
  std::optional<SignatureHelp> help = library.help("Lib.Math.sin(|");
  ASSERT_TRUE(help);
  EXPECT_EQ(help->signatures[0].label, "sin(x)");
  EXPECT_FALSE(library.help("Nope.Math.sin(|"));
  EXPECT_FALSE(library.help("Lib.Nope.sin(|"));
  EXPECT_FALSE(library.help("unknown(|"));
  EXPECT_FALSE(library.help("x = 1\nx(|"));
}

// The label is the signature as written, with runs of spaces reduced to one: "x :: Int  =  2"
// becomes "x :: Int = 2". Types, defaults and the varargs dots are kept.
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
  EXPECT_EQ(signature.label, "scale(x :: Int = 2, ys...; verbose = false, level::Int = 1)");
  EXPECT_EQ(signature.documentation, "Scales.");
  ASSERT_EQ(signature.parameters.size(), 4u);
  // Offsets into the label, the end exclusive: "scale(" takes 6 characters and "x :: Int = 2"
  // takes 12, hence 6 to 18.
  EXPECT_EQ(signature.parameters[0], (std::pair<uint32_t, uint32_t>{6, 18}));
  // The keyword named level is marked, not the first keyword, though the
  // parameter is written with its type and default.
  EXPECT_EQ(help->active_parameter, 3u);
  // The find can't hit the definition, which writes "level::Int = 1". Replacing exactly the 9
  // characters of "level = 3" keeps the bar behind them, so the call becomes "scale(1; verbose =
  // tr|)" and the mark moves from 3 to 2.
  help = library.help(std::string(text).replace(text.find("level = 3"), 9, "verbose = tr"));
  ASSERT_TRUE(help);
  EXPECT_EQ(help->active_parameter, 2u);
}

// The cursor stands in a fenced julia block of the docstring, and the callee is the function
// documented below it. The same call written in the docstring's prose, without a fence, gets no
// answer.
TEST(SignatureHelpAnswer, ADocstringCodeBlockAnswersForItsCode) {
  SignatureLibrary library;
  std::string text =
      "\"\"\"\n"
      "```julia\n"
      "area(2, |)\n"
      "```\n"
      "\"\"\"\n"
      "area(w, h) = w * h\n";
  std::optional<SignatureHelp> help = library.help(text);
  ASSERT_TRUE(help);
  EXPECT_EQ(help->signatures[0].label, "area(w, h)");
  EXPECT_EQ(help->active_parameter, 1u);
  EXPECT_FALSE(library.help("\"\"\"\nSee area(2, |).\n\"\"\"\narea(w, h) = w * h\n"));
}

// Types, defaults and dots end the name, with or without spaces before them; a bare name is
// returned whole.
TEST(SignatureHelpAnswer, KeywordNamesAreMatchedByTheirLeadingIdentifier) {
  for (auto [written, name] : {std::pair{"verbose = false", "verbose"}, {"level::Int = 1", "level"},
                                {"xs...", "xs"}, {"k", "k"}, {"x :: Int", "x"}}) {
    EXPECT_EQ(parameter_match_name(written), name) << written;
  }
}

}  // namespace signature_help_test
}  // namespace quelm::server
