/*
 * Checks what summarize_file records about Julia snippets: functions, types, constants, names,
 * imports, modules and dynamic code. Most tests are tables of SummaryCase rows, which expect_cases
 * runs through summary_of, from source over the summary to JSON text and back to a JSON value, and
 * then looks up one place in it. Tests of alias paths and of copies read the ModuleSummary itself.
 * Locations are offsets into the snippet with an exclusive end, so changing a snippet's text may
 * shift the numbers expected beside it.
 */
#include <string>
#include <string_view>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "semantic/summarize.hpp"
#include "semantic/summary_json.hpp"
#include "syntax/parse.hpp"

namespace quelm::semantic {
namespace {

using nlohmann::json;

// Going through the printed text tests the JSON writer as well: json::parse throws on malformed
// output, which fails the test.
json summary_of(std::string_view text) {
  return json::parse(summary_json(summarize_file(syntax::parse_source(text).root), -1));
}

// A snippet, where to look in its summary (a JSON pointer) and what must be
// there: a JSON value, or "absent" for nothing.
struct SummaryCase {
  std::string_view text;
  // Starts with a slash; array positions count from 0, so `/functions/0/signatures/1` is the
  // second method of the first function.
  std::string_view pointer;
  // Parsed as JSON unless it is the word absent, so a string needs its own quotes inside the raw
  // literal, as in `R"("x")"`. A field that is there but holds null is expected as `null`, not as
  // absent.
  std::string_view expected;
};

// Summarizes the snippet anew for each row, so rows that share a snippet don't depend on one
// another or on their order.
void expect_cases(std::span<const SummaryCase> cases) {
  for (const SummaryCase& c : cases) {
    json summary = summary_of(c.text);
    json::json_pointer pointer{std::string(c.pointer)};
    // An index past the end of an array counts as absent, which is how rows show that a list has
    // no further element: `/functions/1` is absent when there is just one function. A pointer with
    // a misspelled key is absent too, so take care with the spelling in such rows.
    if (c.expected == "absent") {
      EXPECT_FALSE(summary.contains(pointer)) << c.text << " has " << c.pointer;
      continue;
    }
    // Must come before the lookup below, since operator[] on a non-const json may create what it
    // doesn't find. A failure here returns from expect_cases and skips the remaining rows, while a
    // wrong value below lets them run.
    ASSERT_TRUE(summary.contains(pointer)) << c.text << "\nno " << c.pointer << " in\n" << summary.dump(1);
    // Values are compared, not text: key order and line breaks in the expected literals don't
    // matter, but array order does, and an extra or a lacking key in an object is a difference.
    EXPECT_EQ(summary[pointer], json::parse(c.expected)) << c.text << " at " << c.pointer;
  }
}

// The summary of the type `Int`, shared by rows and tests that expect just this type.
constexpr std::string_view INT = R"({"kind":"Path","segments":["Int"]})";

TEST(SummarizeFile, FunctionsJoinTheirMethodsByNameAndQualifier) {
  // Methods are grouped by name and qualifier together, in source order. In the `show` row the
  // first line takes 24 characters and a newline, so the second `show` stands at 25 to 29. A
  // docstring's location includes its quotes, its text doesn't: `"second"` starts at 9 after `f(x)
  // = 1` and the newline, and ends at 17. Definitions inside `begin` or `if` blocks are not
  // collected, as the last row shows.
  const SummaryCase cases[] = {
      // A declaration without methods, then a method: one function, two signatures.
      {"function f end\nf(x) = x", "/functions/0/signatures/0/has_arguments", "false"},
      {"function f end\nf(x) = x", "/functions/0/signatures/1/params/0/name", R"("x")"},
      {"function f end\nf(x) = x", "/functions/1", "absent"},
      // The qualified method is a function of its own.
      {"Base.show(io::IO, x) = 1\nshow(io, x) = 2", "/functions",
       R"([{"name":"show","qualifier":["Base"],"doc":null,"signatures":[{
             "params":[{"name":"io","type":{"kind":"Path","segments":["IO"]},"default":null,"varargs":false},
                       {"name":"x","type":null,"default":null,"varargs":false}],
             "kwparams":[],"curly_params":[],"where_params":[],"return_type":null,"has_arguments":true,"doc":null,
             "location":{"path":"","start":5,"end":9}}]},
           {"name":"show","qualifier":null,"doc":null,"signatures":[{
             "params":[{"name":"io","type":null,"default":null,"varargs":false},
                       {"name":"x","type":null,"default":null,"varargs":false}],
             "kwparams":[],"curly_params":[],"where_params":[],"return_type":null,"has_arguments":true,"doc":null,
             "location":{"path":"","start":25,"end":29}}]}])"},
      // `f() = 1` has arguments, even none.
      {"f() = 1", "/functions/0/signatures/0/has_arguments", "true"},
      // The function takes the docstring of its first documented method only.
      {"f(x) = 1\n\"second\" f(x, y) = 2\n\"third\" f() = 3", "/functions/0/doc/text", R"("second")"},
      {"f(x) = 1\n\"second\" f(x, y) = 2\n\"third\" f() = 3", "/functions/0/signatures/2/doc/text", R"("third")"},
      {"f(x) = 1\n\"second\" f(x, y) = 2", "/functions/0/signatures/1/doc/location",
       R"({"path":"","start":9,"end":17})"},
      // Operators, return types and curly callees.
      {"+(a, b) = 1", "/functions/0/name", R"("+")"},
      {"f(x)::Int = x", "/functions/0/signatures/0/return_type", INT},
      {"Foo{T}(x) where {T} = 1", "/functions/0/signatures/0/curly_params", R"([{"kind":"Path","segments":["T"]}])"},
      {"function Base.Foo{T}(x) end", "/functions/0/qualifier", R"(["Base"])"},
      // `Base.:+` names no function.
      {"Base.:+(a, b) = 1", "/functions", "[]"},
      // Definition macros are looked through, nested ones too; other calls are not.
      {"@inline f(x) = x", "/functions/0/name", R"("f")"},
      {"@noinline @inline function g() end", "/functions/0/name", R"("g")"},
      {"@time f(x)\nbegin g() = 1 end\nif c; h() = 1; end", "/functions", "[]"},
  };
  expect_cases(cases);
}

TEST(SummarizeFile, ParametersOfSignatures) {
  // Defaults are kept as source text, so `y=2` gives the string "2" and not a number. Parameters
  // after the semicolon go to kwparams. Where clauses nest to the left, so the last one written is
  // the outermost and comes first: `where T where S where U` is listed as U, S, T. The literal
  // expecting "(1, 2)" needs the delimiter x, because its text holds a closing parenthesis
  // followed by a quote, which would end a plain raw string.
  const SummaryCase cases[] = {
      {"f(x, y=2, args...; k::Int=1, kw...) = 0", "/functions/0/signatures/0",
       R"({"params":[{"name":"x","type":null,"default":null,"varargs":false},
                     {"name":"y","type":null,"default":"2","varargs":false},
                     {"name":"args","type":null,"default":null,"varargs":true}],
           "kwparams":[{"name":"k","type":{"kind":"Path","segments":["Int"]},"default":"1","varargs":false},
                       {"name":"kw","type":null,"default":null,"varargs":true}],
           "curly_params":[],"where_params":[],"return_type":null,"has_arguments":true,"doc":null,
           "location":{"path":"","start":0,"end":1}})"},
      {"f(::Type{T}) where {T<:Number} = 0", "/functions/0/signatures/0",
       R"({"params":[{"name":null,"type":{"kind":"Applied","base":{"kind":"Path","segments":["Type"]},
                                          "args":[{"kind":"Path","segments":["T"]}]},
                      "default":null,"varargs":false}],
           "kwparams":[],"curly_params":[],
           "where_params":[{"kind":"TypeVar","name":"T","lower":null,"upper":{"kind":"Path","segments":["Number"]}}],
           "return_type":null,"has_arguments":true,"doc":null,"location":{"path":"","start":0,"end":1}})"},
      // Several where clauses, bounds both ways.
      {"f(x) where T where Int <: S <: Real where U >: Int = 0", "/functions/0/signatures/0/where_params",
       R"([{"kind":"TypeVar","name":"U","lower":{"kind":"Path","segments":["Int"]},"upper":null},
           {"kind":"TypeVar","name":"S","lower":{"kind":"Path","segments":["Int"]},
            "upper":{"kind":"Path","segments":["Real"]}},
           {"kind":"TypeVar","name":"T","lower":null,"upper":null}])"},
      // A typed splat and a default over two lines, collapsed.
      {"f(xs::Int...; k = (1,\n        2)) = 0", "/functions/0/signatures/0/params/0",
       R"({"name":"xs","type":{"kind":"Path","segments":["Int"]},"default":null,"varargs":true})"},
      {"f(xs::Int...; k = (1,\n        2)) = 0", "/functions/0/signatures/0/kwparams/0/default", R"x("(1, 2)")x"},
      // A parameter inside `@nospecialize` or `@specialize` is the parameter.
      {"panic(msg, @nospecialize(err = nothing), Base.@specialize(bt::Int)) = 0", "/functions/0/signatures/0/params",
       R"([{"name":"msg","type":null,"default":null,"varargs":false},
           {"name":"err","type":null,"default":"nothing","varargs":false},
           {"name":"bt","type":{"kind":"Path","segments":["Int"]},"default":null,"varargs":false}])"},
      {"f(@nospecialize x::Int) = 0", "/functions/0/signatures/0/params/0",
       R"({"name":"x","type":{"kind":"Path","segments":["Int"]},"default":null,"varargs":false})"},
      // A `Vararg` annotation is variadic; a `Vararg` inside another type is not.
      {"f(strs::Vararg{String, N}, t::Tuple{Vararg{Int}}) where {N} = 0", "/functions/0/signatures/0/params",
       R"([{"name":"strs","type":{"kind":"Applied","base":{"kind":"Path","segments":["Vararg"]},
                                  "args":[{"kind":"Path","segments":["String"]},{"kind":"Path","segments":["N"]}]},
            "default":null,"varargs":true},
           {"name":"t","type":{"kind":"Tuple","elements":[{"kind":"Applied","base":{"kind":"Path","segments":["Vararg"]},
                                                           "args":[{"kind":"Path","segments":["Int"]}]}]},
            "default":null,"varargs":false}])"},
      // Macros keep their positional parameters only.
      {"macro m(a, b...; k=1) end", "/macros/0",
       R"({"name":"@m","params":[{"name":"a","type":null,"default":null,"varargs":false},
                                  {"name":"b","type":null,"default":null,"varargs":true}],
           "doc":null,"location":{"path":"","start":6,"end":7}})"},
  };
  expect_cases(cases);
}

TEST(SummarizeFile, TypeExpressions) {
  // Puts the type on the sole parameter of a method, where the loop below finds it at a fixed
  // place in the summary.
  auto param_type = [](std::string_view type) { return "f(x::" + std::string(type) + ") = 0"; };
  const std::string texts[] = {
      param_type("Vector{<:Real}"), param_type("Union{Int, Nothing}"),
      param_type("Tuple{}"),        param_type("Base.Dict{K,V}"),
      param_type("(Int)"),          param_type("Val{3}"),
  };
  // Paired with texts by index, so a new type needs an entry at the same position in both arrays.
  // `Union` and `Tuple` have kinds of their own, other curly types are Applied, and arguments such
  // as `<:Real` or `3` are kept as Raw text. Parentheses leave no trace: `(Int)` equals plain
  // `Int`.
  const std::string_view expected[] = {
      R"({"kind":"Applied","base":{"kind":"Path","segments":["Vector"]},"args":[{"kind":"Raw","text":"<:Real"}]})",
      R"({"kind":"Union","members":[{"kind":"Path","segments":["Int"]},{"kind":"Path","segments":["Nothing"]}]})",
      R"({"kind":"Tuple","elements":[]})",
      R"({"kind":"Applied","base":{"kind":"Path","segments":["Base","Dict"]},
          "args":[{"kind":"Path","segments":["K"]},{"kind":"Path","segments":["V"]}]})",
      INT,
      R"({"kind":"Applied","base":{"kind":"Path","segments":["Val"]},"args":[{"kind":"Raw","text":"3"}]})",
  };
  for (size_t i = 0; i < std::size(texts); ++i) {
    EXPECT_EQ(summary_of(texts[i])["functions"][0]["signatures"][0]["params"][0]["type"], json::parse(expected[i]))
        << texts[i];
  }
}

TEST(SummarizeFile, Types) {
  // Field defaults and the bits of a primitive type are source text, hence "32" in quotes. In the
  // row with `"the a"`, the first line and its newline take 17 characters and the indent two, so
  // the docstring runs from 19 to 26 with its quotes. Constructors written inside a struct are
  // looked for under `/functions`, both as signatures of one function, and must not show up among
  // the fields. `@kwdef` is looked through, qualified by `Base` or not, and a docstring before it
  // still reaches the type.
  const SummaryCase cases[] = {
      {"struct P{T<:Real} <: AbstractPoint; x::T; y::T = 0; end", "/types/0",
       R"({"name":"P","kind":{"kind":"Struct","mutable":false},
           "type_params":[{"kind":"TypeVar","name":"T","lower":null,"upper":{"kind":"Path","segments":["Real"]}}],
           "supertype":{"kind":"Path","segments":["AbstractPoint"]},
           "fields":[{"name":"x","type":{"kind":"Path","segments":["T"]},"default":null,"doc":null},
                     {"name":"y","type":{"kind":"Path","segments":["T"]},"default":"0","doc":null}],
           "doc":null,"location":{"path":"","start":7,"end":8}})"},
      {"mutable struct M\n  \"the a\"\n  a\n  b = 1\n  const c::Int\nend", "/types/0/fields",
       R"([{"name":"a","type":null,"default":null,"doc":{"text":"the a","location":{"path":"","start":19,"end":26}}},
           {"name":"b","type":null,"default":"1","doc":null},
           {"name":"c","type":{"kind":"Path","segments":["Int"]},"default":null,"doc":null}])"},
      {"mutable struct M end", "/types/0/kind", R"({"kind":"Struct","mutable":true})"},
      {"primitive type P <: Unsigned 32 end", "/types/0/kind", R"({"kind":"Primitive","bits":"32"})"},
      {"primitive type P <: Unsigned 32 end", "/types/0/supertype", R"({"kind":"Path","segments":["Unsigned"]})"},
      {"abstract type A end", "/types/0",
       R"({"name":"A","kind":{"kind":"Abstract"},"type_params":[],"supertype":null,"fields":[],"doc":null,
           "location":{"path":"","start":14,"end":15}})"},
      // Inner constructors are methods of the module; the struct keeps its fields.
      {"struct S\n  x\n  S(x) = new(x)\n  function S() new(0) end\nend", "/functions/0/signatures/1/has_arguments",
       "true"},
      {"struct S\n  x\n  S(x) = new(x)\nend", "/types/0/fields/1", "absent"},
      {"@kwdef struct S\n  a::Int = 1\nend", "/types/0/fields/0",
       R"({"name":"a","type":{"kind":"Path","segments":["Int"]},"default":"1","doc":null})"},
      {"\"doc\" Base.@kwdef struct S end", "/types/0/doc/text", R"("doc")"},
      // A type defined twice gives two records; a typegroup's types are its module's.
      {"struct A end\nstruct A end", "/types/1/name", R"("A")"},
      {"typegroup\nstruct A\n  b::B\nend\n\"B\" struct B end\nend", "/types/1/doc/text", R"("B")"},
  };
  expect_cases(cases);
}

TEST(SummarizeFile, Constants) {
  // The four values sit around the limit of 120 characters: far above it, exactly on it, one above
  // it, and one above it with a wide character. Each is a run of letters, so it parses as a single
  // name.
  std::string long_value(200, 'x');
  std::string exactly(120, 'y');
  std::string one_more(121, 'z');
  std::string wide(121, 'w');
  // Now 122 bytes but 121 characters, which tells a limit in characters from one in bytes.
  wide.replace(0, 1, "\u00e9");  // one character of two bytes
  // When one `const` declares several names, none of them gets a value, and the docstring goes to
  // the first name alone.
  const SummaryCase cases[] = {
      {"\"two\" const a, b = 1, 2", "/globals",
       R"([{"name":"a","value":null,"doc":{"text":"two","location":{"path":"","start":0,"end":5}},
            "location":{"path":"","start":12,"end":13}},
           {"name":"b","value":null,"doc":null,"location":{"path":"","start":15,"end":16}}])"},
      {"const x::Int = 1 +\n   2", "/globals/0/value", R"("1 + 2")"},
      {"const global g = 1", "/globals/0/name", R"("g")"},
      // Plain assignments and `global` declare no constant.
      {"x = 1\nglobal y = 2", "/globals", "[]"},
  };
  // These rows run before the checks of the length limit, which need an exact value and not a row
  // with a fixed literal.
  expect_cases(cases);
  auto value_of = [](const std::string& value) {
    // Getting a string throws if the value is null, so a constant that lost its value fails the
    // test here.
    return summary_of("const c = " + value)["globals"][0]["value"].get<std::string>();
  };
  // The ellipsis comes on top of the 120 characters kept, so a shortened value has 121.
  EXPECT_EQ(value_of(long_value), std::string(120, 'x') + "\u2026");
  // A value of exactly 120 characters stays whole and gets no ellipsis.
  EXPECT_EQ(value_of(exactly), exactly);
  // One character over the limit is enough: the last `z` gives way to the ellipsis.
  EXPECT_EQ(value_of(one_more), std::string(120, 'z') + "\u2026");
  // Characters, not bytes, are counted.
  EXPECT_EQ(value_of(wide), wide.substr(0, 121) + "\u2026");
}

TEST(SummarizeFile, ConstantsKeepTheModulePathTheyMayAlias) {
  // Just a plain name or a dotted chain of names on the right gives a path. A number, a call, an
  // interpolated part, a type annotation on the constant or several targets leave it empty.
  const std::pair<std::string_view, std::vector<std::string>> cases[] = {
      {"const HT = WebPkg", {"WebPkg"}}, {"const S = WebPkg.Streams.Inner", {"WebPkg", "Streams", "Inner"}},
      {"const global G = M", {"M"}},     {"const N = 1", {}},
      {"const F = f(x).y", {}},          {"const Q = M.$x", {}},
      {"const T::Type = M", {}},         {"const a, b = M, N", {}},
  };
  for (const auto& [text, path] : cases) {
    ModuleSummary summary = summarize_file(syntax::parse_source(text).root);
    // Calling front() on an empty vector is undefined, so a snippet without a constant has to stop
    // the test here.
    ASSERT_FALSE(summary.globals.empty()) << text;
    // Read from the struct because the JSON of a constant has no key for it, as the whole objects
    // expected in the Constants test show. For `const a, b = M, N` this looks at `a`.
    EXPECT_EQ(summary.globals.front().alias_path, path) << text;
  }
}

TEST(SummarizeFile, NamesImportsAndUsings) {
  // The location of an exported macro includes its "@": `@m` runs from 7 to 9, right after
  // `export` and a space. relative_level counts the leading dots, so `..B.C` has level 2 and the
  // path B, C. The name bound is the alias if there is one, otherwise the last part of the path.
  // `using A: x` picks out single names, so it leaves `/usings` empty.
  const SummaryCase cases[] = {
      {"export @m, +\npublic g", "/names",
       R"([{"name":"@m","public_only":false,"location":{"path":"","start":7,"end":9}},
           {"name":"+","public_only":false,"location":{"path":"","start":11,"end":12}},
           {"name":"g","public_only":true,"location":{"path":"","start":20,"end":21}}])"},
      {"export (f), a", "/names/0/name", R"("f")"},
      {"using A, ..B.C", "/usings", R"([{"relative_level":0,"path":["A"]},{"relative_level":2,"path":["B","C"]}])"},
      {"using A, ..B.C", "/imported_names", R"(["A","C"])"},
      {"using A: x", "/usings", "[]"},
      {"using A: b as c, d, @m", "/imported_names", R"(["c","d","@m"])"},
      // `import` binds names but brings in no module whole.
      {"import A.B as M, C", "/imported_names", R"(["M","C"])"},
      {"import A.B as M, C", "/usings", "[]"},
      // An interpolated path binds nothing but is still a using.
      {"using $M", "/usings", R"([{"relative_level":0,"path":[]}])"},
      {"using $M", "/imported_names", "[]"},
  };
  expect_cases(cases);
}

TEST(SummarizeFile, Modules) {
  // A definition belongs to the module directly around it, so `f` is missing from the root's
  // functions. Modules of the same name are not merged but kept in source order. The second `A`
  // starts at 28: the three lines before it take 9, 8 and 4 characters with their newlines, and
  // `module` with its space takes 7.
  const SummaryCase cases[] = {
      // The same name twice: two sub-modules, each naming itself.
      {"module A\nf() = 1\nend\nmodule A end", "/submodules/0/names",
       R"([{"name":"A","public_only":false,"location":{"path":"","start":7,"end":8}}])"},
      {"module A\nf() = 1\nend\nmodule A end", "/submodules/1/names/0/location/start", "28"},
      {"module A\nf() = 1\nend\nmodule A end", "/submodules/0/functions/0/name", R"("f")"},
      {"module A\nf() = 1\nend", "/functions", "[]"},
      // A module that exports its own name gets no second entry; the root none.
      {"module A\nexport A\nend", "/submodules/0/names/1", "absent"},
      {"module A end", "/names", "[]"},
      {"\"the module\"\nbaremodule B\nmodule C end\nend", "/submodules/0/is_bare", "true"},
      {"\"the module\"\nbaremodule B\nmodule C end\nend", "/submodules/0/doc/text", R"("the module")"},
      {"\"the module\"\nbaremodule B\nmodule C end\nend", "/submodules/0/submodules/0/names/0/name", R"("C")"},
  };
  expect_cases(cases);
}

// A module whose own code runs `eval` or includes a computed path, anywhere
// in it, may define and export names no summary shows; a sub-module's
// such code is the sub-module's.
TEST(SummarizeFile, DynamicCodeOfAModule) {
  // Unlike definitions, this code is searched for inside loops, conditions, function bodies and
  // quotes. An include with a literal path leaves the flag false, one whose path comes from
  // `joinpath` sets it. The rows with sub-modules check both sides: the module that holds the
  // `@eval` is marked, and the one around it is not. `evaluate` guards against matching by the
  // start of a name.
  const SummaryCase cases[] = {
      {"f() = 1\ninclude(\"a.jl\")", "/runs_dynamic_code", "false"},
      {"for n in (:a, :b)\n  @eval $n() = 1\nend", "/runs_dynamic_code", "true"},
      {"function __init__()\n  eval(:(x = 1))\nend", "/runs_dynamic_code", "true"},
      {"if true\n  include(joinpath(@__DIR__, \"a.jl\"))\nend", "/runs_dynamic_code", "true"},
      {"@static if true\n  Core.eval(M, :(y = 1))\nend", "/runs_dynamic_code", "true"},
      {"module M\n  @eval x = 1\nend", "/runs_dynamic_code", "false"},
      {"module M\n  @eval x = 1\nend", "/submodules/0/runs_dynamic_code", "true"},
      {"module M\n  module N\n    @eval x = 1\n  end\nend", "/submodules/0/runs_dynamic_code", "false"},
      // A name alone runs nothing; a quoted call counts, as a macro that
      // returns the quote runs it where it is called.
      {"evaluate(x) = x\nf = eval", "/runs_dynamic_code", "false"},
      {"macro m()\n  :(eval(x))\nend", "/runs_dynamic_code", "true"},
  };
  expect_cases(cases);
}

TEST(SummarizeFile, CopiesCompareEqualAndDiffer) {
  // The type argument lies deep on purpose: comparing has to go through the sub-module, function,
  // method, parameter and type to see it.
  ModuleSummary summary = summarize_file(syntax::parse_source("module A\nf(x::Vector{Int}) = 1\nend").root);
  ModuleSummary copy = summary;
  EXPECT_EQ(copy, summary);
  // A reference into the copy; without the `&` the change below would hit a local value and the
  // copy would stay equal.
  auto& type = copy.submodules[0].functions[0].signatures[0].params[0].type;
  // std::get throws if the type is not an Applied one, so this also relies on `Vector{Int}` being
  // summarized as such.
  std::get<TypeApplied>(type->value).args[0] = TypeExpr{TypePath{{"Int64"}}};
  // If the two summaries shared their type nodes, the change would show in both and they would
  // still compare equal.
  EXPECT_NE(copy, summary);
  // The copy is deep: the original still holds `Int`.
  EXPECT_EQ(std::get<TypeApplied>(summary.submodules[0].functions[0].signatures[0].params[0].type->value).args[0],
            TypeExpr{TypePath{{"Int"}}});
}

}  // namespace
}  // namespace quelm::semantic
