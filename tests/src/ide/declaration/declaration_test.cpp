// The renderers of declarations over summaries built by hand.

#include "ide/declaration/declaration.hpp"

#include <algorithm>

#include <gtest/gtest.h>

namespace quelm::ide {
namespace declaration_test {

using semantic::FunctionSummary;
using semantic::MethodSignature;
using semantic::ModuleSummary;
using semantic::ParamSummary;
using semantic::TypeExpr;

TypeExpr path(std::initializer_list<std::string> segments) { return {semantic::TypePath{segments}}; }
TypeExpr apply(TypeExpr head, std::vector<TypeExpr> args) {
  return {semantic::TypeApplied{std::move(head), std::move(args)}};
}
TypeExpr type_union(std::vector<TypeExpr> members) { return {semantic::TypeUnion{std::move(members)}}; }
TypeExpr tuple(std::vector<TypeExpr> members) { return {semantic::TypeTuple{std::move(members)}}; }
TypeExpr raw(std::string text) { return {semantic::TypeRaw{std::move(text)}}; }
// The bounds are boxed, since a type variable is itself one of the forms of TypeExpr and cannot
// hold another by value. They are therefore emplaced after construction, and an absent bound stays
// empty.
TypeExpr var(std::string name, std::optional<TypeExpr> lower, std::optional<TypeExpr> upper) {
  semantic::TypeVar v{std::move(name), std::nullopt, std::nullopt};
  if (lower) v.lower.emplace(std::move(*lower));
  if (upper) v.upper.emplace(std::move(*upper));
  return {std::move(v)};
}

ParamSummary param(std::optional<std::string> name, std::optional<TypeExpr> type = std::nullopt,
                   std::optional<std::string> value = std::nullopt, bool splat = false) {
  return ParamSummary{std::move(name), std::move(type), std::move(value), splat};
}

// Sets has_arguments even when both lists are empty. That flag separates a method written f(),
// which renders with its parentheses, from a default MethodSignature, which renders as the bare
// name.
MethodSignature method(std::vector<ParamSummary> params, std::vector<ParamSummary> keywords = {},
                       std::optional<TypeExpr> returns = std::nullopt) {
  MethodSignature signature;
  signature.params = std::move(params);
  signature.kwparams = std::move(keywords);
  signature.return_type = std::move(returns);
  signature.has_arguments = true;
  return signature;
}

semantic::SummaryDocstring doc(std::string text) { return {std::move(text), {}}; }

// The qualifier is the path of the module that owns the extended function, such as Base for a
// method added to Base.show. Without one the function counts as the module's own, which decides
// the lookup in the last test.
FunctionSummary function(std::string name, std::vector<MethodSignature> methods,
                         std::optional<std::string> docstring = std::nullopt,
                         std::optional<std::vector<std::string>> qualifier = std::nullopt) {
  FunctionSummary out;
  out.name = std::move(name);
  out.signatures = std::move(methods);
  out.qualifier = std::move(qualifier);
  if (docstring) out.doc = doc(std::move(*docstring));
  return out;
}

// An empty union or tuple keeps its braces, because Union{} and Tuple{} are types of their own in
// Julia. A lower bound standing alone follows the name as T >: L, but with an upper bound it moves
// to the front, giving L <: T <: U. Raw text is passed through unchanged.
TEST(RenderTypeExpr, EachVariantAndNesting) {
  struct Case {
    TypeExpr type;
    const char* text;
  };
  const Case cases[] = {
      {path({"Base", "Vector"}), "Base.Vector"},
      {apply(path({"Dict"}), {path({"K"}), path({"V"})}), "Dict{K, V}"},
      {apply(path({"Vector"}), {type_union({path({"Int"}), path({"Nothing"})})}), "Vector{Union{Int, Nothing}}"},
      {type_union({}), "Union{}"},
      {tuple({}), "Tuple{}"},
      {tuple({path({"A"}), apply(path({"B"}), {raw("3")})}), "Tuple{A, B{3}}"},
      {var("T", std::nullopt, std::nullopt), "T"},
      {var("T", std::nullopt, path({"Real"})), "T <: Real"},
      {var("T", path({"L"}), std::nullopt), "T >: L"},
      {var("T", path({"L"}), path({"U"})), "L <: T <: U"},
      {raw("<:Real"), "<:Real"},
  };
  for (const Case& c : cases) EXPECT_EQ(render_type_expr(c.type), c.text);
}

// The splat dots come after the type and before the default, as in xs... = (). A parameter without
// a name keeps the double colon before its type, and one with neither name nor type gives an empty
// label. A Vararg type gets no dots although its splat flag is set.
TEST(ParameterLabel, NameTypeSplatDefaultInThatOrder) {
  struct Case {
    ParamSummary parameter;
    const char* label;
  };
  const Case cases[] = {
      {param("x", path({"Int"})), "x::Int"},
      {param("args", std::nullopt, std::nullopt, true), "args..."},
      {param("n", std::nullopt, "1"), "n = 1"},
      {param(std::nullopt, apply(path({"Type"}), {path({"T"})})), "::Type{T}"},
      {param("xs", path({"Int"}), std::nullopt, true), "xs::Int..."},
      {param("xs", std::nullopt, "()", true), "xs... = ()"},
      // A `Vararg` type is variadic as written.
      {param("strs", apply(path({"Vararg"}), {path({"String"}), path({"N"})}), std::nullopt, true),
       "strs::Vararg{String, N}"},
      {param(std::nullopt), ""},
  };
  for (const Case& c : cases) EXPECT_EQ(parameter_label(c.parameter), c.label);
}

// Offsets are half-open pairs into the label, positional parameters first and keywords after them.
// In the first case "f(" takes 2 units, so x::Int covers 2 to 8; the comma and space lead to 10, y
// = 2 ends at 15, and after "; " the keyword covers 17 to 32. The return type lies outside the
// offsets. An empty name leaves the opening parenthesis at 0, so the first parameter starts at 1.
TEST(SignatureLabel, LabelsAndUtf16ParameterOffsets) {
  using Offsets = std::vector<std::pair<uint32_t, uint32_t>>;
  struct Case {
    std::string name;
    MethodSignature signature;
    const char* label;
    Offsets offsets;
  };
  const Case cases[] = {
      {"f",
       method({param("x", path({"Int"})), param("y", std::nullopt, "2")}, {param("verbose", std::nullopt, "false")},
              path({"Bool"})),
       "f(x::Int, y = 2; verbose = false)::Bool",
       {{2, 8}, {10, 15}, {17, 32}}},
      {"g", method({}, {param("k")}), "g(; k)", {{4, 5}}},
      {"f", method({}, {param("k1"), param("k2")}), "f(; k1, k2)", {{4, 6}, {8, 10}}},
      {"f", method({}), "f()", {}},
      {"", method({param("a"), param("b")}), "(a, b)", {{1, 2}, {4, 5}}},
      // U+1D400 is two UTF-16 units (four bytes), "é" one (two bytes).
      {"\xF0\x9D\x90\x80",
       method({param("\xC3\xA9"), param("\xF0\x9D\x90\x80")}),
       "\xF0\x9D\x90\x80(\xC3\xA9, \xF0\x9D\x90\x80)",
       {{3, 4}, {6, 8}}},
  };
  for (const Case& c : cases) {
    SignatureLabel signature = signature_label(c.name, c.signature);
    EXPECT_EQ(signature.label, c.label);
    // In the last case the two-unit name and the parenthesis put the first parameter at 3. Byte
    // offsets would put it at 5, so the pairs tell the two ways of counting apart.
    EXPECT_EQ(signature.parameters, c.offsets) << c.label;
  }
}

// Numbers the parameters from x0, so the last line of a rendered list shows which method it
// stopped at: f(x9) is the tenth.
std::vector<MethodSignature> unary_methods(size_t count) {
  std::vector<MethodSignature> methods;
  for (size_t i = 0; i < count; ++i) methods.push_back(method({param("x" + std::to_string(i))}));
  return methods;
}

TEST(RenderMethodSignatures, CapsTheListAtTenMethods) {
  // With no signatures at all the text is still the function's name, so the result is not empty.
  EXPECT_EQ(render_method_signatures(function("f", {})), "f");
  // `function f end` records a signature without arguments.
  EXPECT_EQ(render_method_signatures(function("f", {MethodSignature{}, method({param("x")})})), "f\nf(x)");
  EXPECT_EQ(render_method_signatures(function("area", {method({param("r", path({"Real"}))}, {}, path({"Float64"})),
                                                       method({param("w"), param("h")})})),
            "area(r::Real)::Float64\narea(w, h)");
  struct Case {
    size_t methods;
    size_t lines;
    const char* last;
  };
  // Ten methods fit without a note. From eleven on, ten are listed and one line counts the rest,
  // so the text stays at 11 lines: 300 methods leave 300 - 10 = 290 unlisted. The note is singular
  // for exactly one.
  const Case cases[] = {{10, 10, "f(x9)"},
                        {11, 11, "# + 1 more method"},
                        {12, 11, "# + 2 more methods"},
                        {300, 11, "# + 290 more methods"}};
  for (const Case& c : cases) {
    std::string text = render_method_signatures(function("f", unary_methods(c.methods)));
    // Counting newlines and adding one gives the number of lines only if the text does not end in
    // a newline, which the last check of the loop makes sure of.
    EXPECT_EQ(std::ranges::count(text, '\n') + 1, c.lines) << c.methods;
    EXPECT_EQ(text.substr(text.rfind('\n') + 1), c.last) << c.methods;
    EXPECT_FALSE(text.ends_with('\n'));
  }
}

// The kind selects the keyword, and the flag of StructKind adds "mutable". The size held by
// PrimitiveKind does not appear in the header. Without type parameters there are no braces, and
// without a supertype no "<:" part.
TEST(TypeDefinitionKeyword, KeywordNameParametersAndSupertype) {
  struct Case {
    semantic::TypeDefKind kind;
    std::optional<TypeExpr> supertype;
    const char* header;
    // The default lets the cases without type parameters leave this member out, which is why it
    // comes last.
    std::vector<TypeExpr> params = {};
  };
  TypeExpr bounded{semantic::TypeVar{"T", std::nullopt, semantic::Box<TypeExpr>(path({"Real"}))}};
  const Case cases[] = {
      {semantic::StructKind{false}, std::nullopt, "struct Point"},
      {semantic::StructKind{true}, path({"AbstractPoint"}), "mutable struct Point <: AbstractPoint"},
      {semantic::AbstractKind{}, std::nullopt, "abstract type Point"},
      {semantic::PrimitiveKind{"32"}, apply(path({"Base", "Abstract"}), {path({"T"})}),
       "primitive type Point <: Base.Abstract{T}"},
      // A head written over several lines is rendered whole, on one line.
      {semantic::StructKind{false},
       apply(path({"Shape"}), {path({"T"})}),
       "struct Point{D, T <: Real} <: Shape{T}",
       {path({"D"}), bounded}},
  };
  for (const Case& c : cases) {
    semantic::TypeSummary type;
    type.name = "Point";
    type.kind = c.kind;
    type.supertype = c.supertype;
    type.type_params = c.params;
    EXPECT_EQ(type_definition_keyword(type), c.header);
  }
}

// The rule line and the docstring are added together or not at all, so a blank docstring gives the
// same text as a missing one. Trimming works on both ends: the leading newline and two spaces of
// the last case go, as do its closing newlines.
TEST(JuliaCodeBlock, DocstringTrimmedAndLeftOutWhenBlank) {
  struct Case {
    std::optional<std::string_view> docstring;
    const char* markdown;
  };
  const Case cases[] = {
      {std::nullopt, "```julia\nf(x)\n```"},
      {"", "```julia\nf(x)\n```"},
      // Unicode white space only: a no-break space and an em space.
      {" \n\t\xC2\xA0\xE2\x80\x83\n", "```julia\nf(x)\n```"},
      {"\n  Compute it.\n\n", "```julia\nf(x)\n```\n\n---\n\nCompute it."},
  };
  for (const Case& c : cases) EXPECT_EQ(julia_code_block("f(x)", c.docstring), c.markdown);
}

// The names collide on purpose. A function m stands beside a macro @m, and show is defined twice
// with the extending definition first, so neither the bare name nor the list order is enough to
// find the right one. For sort there is just an extending definition, which tests the fallback.
ModuleSummary declaring_module() {
  ModuleSummary module;
  module.functions.push_back(function("m", {method({param("x")})}, "the function m"));
  module.functions.push_back(
      function("show", {method({param("io")})}, "extends Base", std::vector<std::string>{"Base"}));
  module.functions.push_back(function("show", {method({param("x")})}, "own show"));
  module.functions.push_back(function("sort", {method({param("v")})}, std::nullopt, std::vector<std::string>{"Base"}));
  module.functions.push_back(
      function("area", {method({param("r", path({"Real"}))}, {}, path({"Float64"})), method({param("w"), param("h")})},
               "Compute the area.\n"));
  semantic::TypeSummary shape;
  shape.name = "Shape";
  shape.kind = semantic::AbstractKind{};
  shape.doc = doc("A shape.");
  module.types.push_back(shape);
  module.globals.push_back({"LIMIT", "10", std::nullopt, {}});
  // A docstring of two spaces counts as blank, so this global renders without a rule line, and
  // having no value it renders as its name alone.
  module.globals.push_back({"unset", std::nullopt, doc("  "), {}});
  // A macro without parameters renders as its bare name, while @time below gets a parenthesised
  // list.
  module.macros.push_back({"@m", {}, std::nullopt, {}});
  module.macros.push_back(
      {"@time", {param("ex"), param("args", std::nullopt, std::nullopt, true)}, doc("Times it."), {}});
  return module;
}

// The leading @ decides where to look. With it, macros alone are searched, so @Shape and @sort
// find nothing although a type and a function bear those names; without it macros are passed over,
// so time finds nothing although @time exists.
TEST(RenderDeclaration, FirstMatchByKindOfName) {
  ModuleSummary module = declaring_module();
  struct Case {
    const char* name;
    std::optional<std::string> markdown;
  };
  const Case cases[] = {
      {"@m", "```julia\n@m\n```"},
      {"@time", "```julia\n@time(ex, args...)\n```\n\n---\n\nTimes it."},
      {"m", "```julia\nm(x)\n```\n\n---\n\nthe function m"},
      // The plain definition wins over the extending one listed before it.
      {"show", "```julia\nshow(x)\n```\n\n---\n\nown show"},
      {"sort", "```julia\nsort(v)\n```"},
      {"area", "```julia\narea(r::Real)::Float64\narea(w, h)\n```\n\n---\n\nCompute the area."},
      {"Shape", "```julia\nabstract type Shape\n```\n\n---\n\nA shape."},
      {"LIMIT", "```julia\nLIMIT = 10\n```"},
      {"unset", "```julia\nunset\n```"},
      {"@Shape", std::nullopt},
      {"@sort", std::nullopt},
      {"missing", std::nullopt},
      {"time", std::nullopt},
  };
  // An empty optional means that the module declares no such name, which differs from a
  // declaration without a docstring: that still renders its code block.
  for (const Case& c : cases) EXPECT_EQ(render_declaration(module, c.name), c.markdown) << c.name;
}

}  // namespace declaration_test
}  // namespace quelm::ide
