// Semantic tokens over small documents, shown as the text each token covers
// and its type: the tree's tokens, names through the model, the library and
// the file's package, code inside docstrings, and the encoding with its id.

#include "ide/semantic_tokens/semantic_tokens.hpp"

#include <map>

#include <gtest/gtest.h>

#include "common/invariant.hpp"
#include "semantic/semantic_model_builder.hpp"
#include "semantic/summarize.hpp"
#include "src/ide/source_library.hpp"
#include "syntax/parse.hpp"

namespace quelm::ide {
namespace {

using text::PositionEncoding;

using TestLibrary = test_support::SourceLibrary;

// A Base with a little of everything the classification looks at; its
// Vector has a constructor, as Base's does.
const TestLibrary& base_library() {
  static const TestLibrary library = [] {
    TestLibrary out;
    out.add("Base",
            "export sum, map, Vector, Iterators, @time\n"
            "sum(x) = x\nmap(f, x) = x\nstruct Vector end\nVector(n::Int) = Vector()\n"
            "macro time(ex) ex end\nconst pi = 3\n"
            "module Iterators\nexport flatten\nflatten(x) = x\nmap(f, x) = x\nend\n");
    return out;
  }();
  return library;
}

const TestLibrary& empty_library() {
  static const TestLibrary library;
  return library;
}

constexpr const char* TYPE_NAMES[] = {"keyword", "macro", "string", "number", "function", "type", "namespace"};

// "text:type" per token, decoded from the UTF-8 encoding of the data.
std::vector<std::string> shown(std::string_view text, const std::vector<uint32_t>& data) {
  text::LineIndex index(text);
  std::vector<std::string> out;
  uint32_t line = 0, start = 0;
  for (size_t i = 0; i + 5 <= data.size(); i += 5) {
    line += data[i];
    start = data[i] == 0 ? start + data[i + 1] : data[i + 1];
    size_t at = index.line_starts()[line] + start;
    out.push_back(std::string(text.substr(at, data[i + 2])) + ":" + TYPE_NAMES[data[i + 3]]);
  }
  return out;
}

struct Package {
  semantic::ModuleSummary root;
  std::vector<std::string> module_path;
};

SemanticTokens tokens_of(std::string_view text, const semantic::LibraryLookup& library,
                         const Package* package = nullptr, PositionEncoding encoding = PositionEncoding::Utf8) {
  syntax::ParseResult parsed = syntax::parse_source(text);
  semantic::SemanticModel model = semantic::build_semantic_model(parsed.root);
  semantic::ResolveContext context{model, library, std::nullopt, nullptr, {}, std::nullopt};
  if (package) {
    context.module_path.emplace();
    for (const std::string& name : package->module_path) context.module_path->emplace_back(name);
    context.package_root = &package->root;
    context.package_name = package->root.name;
  }
  return encode_semantic_tokens(parsed.root, context, text, encoding);
}

std::vector<std::string> shown_tokens(std::string_view text, const semantic::LibraryLookup& library = base_library()) {
  return shown(text, tokens_of(text, library).data);
}

using Shown = std::vector<std::string>;

TEST(SemanticTokens, TreeTokens) {
  struct Case {
    const char* text;
    Shown expected;
  } cases[] = {
      {"", {}},
      {"function f(x) end", {"function:keyword", "f:function", "end:keyword"}},
      {"x = 0x1f + 1.5f0 + 'c' + true", {"0x1f:number", "1.5f0:number", "'c':string", "true:keyword"}},
      // Delimiters and content make one span; an interpolation splits it.
      {"s = \"a$(b)c\"", {"\"a:string", "c\":string"}},
      {"r\"a+\"i", {"r:macro", "\"a+\":string", "i:macro"}},
      {"`ls $d`", {"`ls :string", "`:string"}},
      // The sigil and the name after it; a parenthesised name keeps only the sigil.
      {"@foo x", {"@foo:macro"}},
      {"@. x", {"@.:macro"}},
      {"@(foo) x", {"@:macro"}},
      {"abstract type A end", {"A:type", "end:keyword"}},
      {"x.end", {"end:keyword"}},
  };
  for (const Case& c : cases) EXPECT_EQ(shown_tokens(c.text, empty_library()), c.expected) << c.text;
}

TEST(SemanticTokens, NamesThroughTheModelAndTheLibrary) {
  struct Case {
    const char* text;
    Shown expected;
  } cases[] = {
      // An unknown f gets nothing, the parameter never, the operator never.
      {"f(1) + 2.5", {"1:number", "2.5:number"}},
      {"f(x) = x\nf(1) + 2.5", {"f:function", "f:function", "1:number", "2.5:number"}},
      // A second method's name is a write to the binding: still a function.
      {"f(x) = 1\nf(x, y) = 2", {"f:function", "1:number", "f:function", "2:number"}},
      {"struct S end\nmodule M end\nmacro m() end\nS; M; @m",
       {"struct:keyword", "S:type", "end:keyword", "module:keyword", "M:namespace", "end:keyword", "macro:keyword",
        "m:macro", "end:keyword", "S:type", "M:namespace", "@m:macro"}},
      {"sum(Vector); pi; @time 1", {"sum:function", "Vector:type", "@time:macro", "1:number"}},
      {"Base.Iterators.map", {"Base:namespace", "Iterators:namespace", "map:function"}},
      {"Base.NoSuchModule.x", {"Base:namespace"}},
      {"Base.@time 1", {"Base:namespace", "@time:macro", "1:number"}},
      // `using Base.Iterators` exports as "Iterators", found through the path.
      {"using Base.Iterators\nflatten(1)", {"using:keyword", "flatten:function", "1:number"}},
      // Operators and names that do not start like a word get nothing.
      {"⊕(a, b) = a\n1 ⊕ 2", {"1:number", "2:number"}},
      {"αβ() = 1\nαβ()", {"αβ:function", "1:number", "αβ:function"}},
  };
  for (const Case& c : cases) EXPECT_EQ(shown_tokens(c.text), c.expected) << c.text;
}

TEST(SemanticTokens, NamesOfTheFilesOwnPackage) {
  Package package{
      semantic::summarize_file(
          syntax::parse_source("helper(x) = x\nstruct Config end\nmodule Sub\nlocal_helper() = 1\nend\n").root),
      {"Sub"}};
  package.root.name = "P";
  // The file is included inside module Sub: its own names and the root's
  // are not the same.
  std::string_view text = "local_helper(); helper(Config)";
  EXPECT_EQ(shown(text, tokens_of(text, empty_library(), &package).data), (Shown{"local_helper:function"}));
  package.module_path.clear();
  EXPECT_EQ(shown(text, tokens_of(text, empty_library(), &package).data), (Shown{"helper:function", "Config:type"}));
  // Without the package nothing is known of them.
  EXPECT_EQ(shown_tokens(text, empty_library()), Shown{});
}

// A type with constructors is a type, called or written as an annotation,
// whether the library, the file's package or the file defines it.
TEST(SemanticTokens, ATypeIsATypeWhereverItStands) {
  Package package{semantic::summarize_file(syntax::parse_source("struct Index end\nIndex(n::Int) = Index()\n").root),
                  {}};
  package.root.name = "P";
  std::string_view text = "f(colindex::Index, v::Vector) = Index(Vector(1))";
  EXPECT_EQ(shown(text, tokens_of(text, base_library(), &package).data),
            (Shown{"f:function", "Index:type", "Vector:type", "Index:type", "Vector:type", "1:number"}));
  EXPECT_EQ(shown_tokens("struct S end\nS(x) = S()\nS(1)"),
            (Shown{"struct:keyword", "S:type", "end:keyword", "S:type", "S:type", "S:type", "1:number"}));
}

TEST(SemanticTokens, DocstringsAreNoStringsButTheirJuliaCodeIsCode) {
  std::string_view text =
      "g() = 1\n"
      "\"\"\"\n"
      "    f()\n"
      "\n"
      "```julia\n"
      "sum(Vector(g())) # \"not a docstring\"\n"
      "```\n"
      "```@raw html\n"
      "sum\n"
      "```\n"
      "\"\"\"\n"
      "f() = 2\n";
  EXPECT_EQ(shown_tokens(text),
            (Shown{"g:function", "1:number", "sum:function", "Vector:type", "g:function", "f:function", "2:number"}));
  // A transcript's prompts and expected output get no token.
  std::string_view doctest =
      "\"\"\"\n"
      "```jldoctest\n"
      "julia> sum(1)\n"
      "Vector\n"
      "```\n"
      "\"\"\"\n"
      "f() = 2\n";
  EXPECT_EQ(shown_tokens(doctest), (Shown{"sum:function", "1:number", "f:function", "2:number"}));
  // A plain Julia block is all code.
  std::string plain(doctest);
  plain.replace(plain.find("jldoctest"), 9, "julia");
  EXPECT_EQ(shown_tokens(plain), (Shown{"sum:function", "1:number", "Vector:type", "f:function", "2:number"}));
  // A block that does not map back into the file (an interpolated docstring
  // has no static text) and a plain string stay as they are.
  EXPECT_EQ(shown_tokens("x = \"\"\"\nab\r\ncd\n\"\"\""),
            (Shown{"\"\"\":string", "ab:string", "cd:string", "\"\"\":string"}));
}

TEST(SemanticTokens, OrderKeepsTheShortestOfOneStartAndDropsWhatStartsInside) {
  using T = TokenType;
  std::vector<TokenSpan> spans = {{5, 9, T::Type},  {0, 4, T::String}, {0, 2, T::Keyword},
                                  {0, 2, T::Macro}, {3, 6, T::Number}, {9, 10, T::Function}};
  order_token_spans(spans);
  EXPECT_EQ(spans, (std::vector<TokenSpan>{{0, 2, T::Keyword}, {3, 6, T::Number}, {9, 10, T::Function}}));
}

TEST(SemanticTokens, EncodingCutsLinesAndCountsTheClientsUnits) {
  // "😀" is 4 bytes and 2 UTF-16 units, "α" 2 bytes and 1 unit.
  std::string_view text = "a😀b = \"α\r\nβ\"\n  c";
  std::vector<TokenSpan> spans = {{0, 6, TokenType::Function}, {9, 17, TokenType::String}, {20, 21, TokenType::Type}};
  EXPECT_EQ(encode_token_spans(spans, text, PositionEncoding::Utf8),
            (std::vector<uint32_t>{0, 0, 6, 4, 0, 0, 9, 3, 2, 0, 1, 0, 3, 2, 0, 1, 2, 1, 5, 0}));
  EXPECT_EQ(encode_token_spans(spans, text, PositionEncoding::Utf16),
            (std::vector<uint32_t>{0, 0, 4, 4, 0, 0, 7, 2, 2, 0, 1, 0, 2, 2, 0, 1, 2, 1, 5, 0}));
  // Off a character boundary, past the end, out of order.
  for (std::vector<TokenSpan> bad : std::vector<std::vector<TokenSpan>>{
           {{2, 3, TokenType::Type}}, {{20, 22, TokenType::Type}}, {{5, 6, TokenType::Type}, {0, 1, TokenType::Type}}})
    EXPECT_THROW(encode_token_spans(bad, text, PositionEncoding::Utf8), InvariantError);
}

TEST(SemanticTokens, ResultIdIsTheHashOfTheCompactData) {
  SemanticTokens empty = tokens_of("", empty_library());
  EXPECT_EQ(token_data_id_text(empty.data), "[]");
  EXPECT_EQ(empty.result_id, "68905a04a683c9ec");
  SemanticTokens function = tokens_of("function f(x) end", empty_library());
  EXPECT_EQ(function.data, (std::vector<uint32_t>{0, 0, 8, 0, 0, 0, 9, 1, 4, 0, 0, 5, 3, 0, 0}));
  EXPECT_EQ(token_data_id_text(function.data), "[[0,0,8,0,0],[0,9,1,4,0],[0,5,3,0,0]]");
  EXPECT_EQ(function.result_id, "146843dd43176278");
  // Equal data, equal id, whatever the text.
  EXPECT_EQ(tokens_of("function g(y) end", empty_library()).result_id, function.result_id);
}

TEST(SemanticTokens, ModuleMembers) {
  const semantic::ModuleSummary& base = *base_library().find_package("Base");
  struct Case {
    const char* name;
    std::optional<TokenType> expected;
  } cases[] = {
      {"sum", TokenType::Function}, {"Vector", TokenType::Type}, {"Iterators", TokenType::Namespace},
      {"@time", TokenType::Macro},  {"time", std::nullopt},      {"pi", std::nullopt},
      {"flatten", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(module_member_token_type(base, c.name), c.expected) << c.name;
}

}  // namespace
}  // namespace quelm::ide
