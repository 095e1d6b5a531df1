// The first pass of the formatter is its fixed point: what it writes formats
// to itself again, and the safe mode hands back the same text, so the program
// is kept. Each case is a layout that once changed on a second pass.

#include <string>
#include <string_view>

#include <gtest/gtest.h>

#include "formatter/format.hpp"
#include "syntax/parse.hpp"

using namespace quelm;
using namespace quelm::format;
using namespace std::string_view_literals;

namespace {

struct Case {
  std::string_view text;
  uint32_t width;
  std::string_view formatted;
};

void check_fixed_point(const Case& c) {
  SCOPED_TRACE(testing::Message() << c.text << " at width " << c.width);
  ASSERT_TRUE(syntax::parse_source(c.text).errors.empty());
  const FormatOptions options{c.width, 4, LineEnding::Lf};
  FormatResult once = format_source(c.text, options);
  ASSERT_TRUE(once) << format_error_message(once.error());
  EXPECT_EQ(*once, c.formatted);
  FormatResult twice = format_source(*once, options);
  ASSERT_TRUE(twice);
  EXPECT_EQ(*twice, *once) << "the second pass changes the text";
  FormatResult safe = format_source_safe(c.text, options);
  ASSERT_TRUE(safe) << format_error_message(safe.error());
  EXPECT_EQ(*safe, *once);
}

// A comma after a macro call whose arguments follow its name without
// brackets of its own joins them into a tuple (`@m x,` is `@m (x,)`), so a
// broken list gives such a last item none. The call is judged as printed: a
// sole vector or braces written after a space goes right after the name
// (`@m [a]` as `@m[a]`), where it ends the call and may take the comma; the
// call judged as written gained that comma only on the second pass.
// clang-format off
const Case LAST_ITEM_CASES[] = {
    {"m = SDiagonal(@SVector [11+0im, 12+0im, 13+0im, 14+0im])", 60,
     "m = SDiagonal(\n    @SVector[11 + 0im, 12 + 0im, 13 + 0im, 14 + 0im],\n)\n"},
    {"foo(x, @SVector [aaaaaaaaaaa, bbbbbbbbbbbb, cccccccccccc, dddddddddddd, eeeeeeeeeeee, ffffffffffff])", 92,
     "foo(\n    x,\n    @SVector[\n        aaaaaaaaaaa,\n        bbbbbbbbbbbb,\n        cccccccccccc,\n"
     "        dddddddddddd,\n        eeeeeeeeeeee,\n        ffffffffffff,\n    ],\n)\n"},
    {"foo(x, @m {aaaaaaaaaaa, bbbbbbbbbbbb})", 30,
     "foo(\n    x,\n    @m{\n        aaaaaaaaaaa,\n        bbbbbbbbbbbb,\n    },\n)\n"},
    {"x = [@SVector [aaaaaaaaaaa, bbbbbbbbbbbb]]", 30,
     "x = [\n    @SVector[\n        aaaaaaaaaaa,\n        bbbbbbbbbbbb,\n    ],\n]\n"},
    {"f(a + @m [xxxxxxxxxxx, yyyyyyyyyyy])", 30,
     "f(\n    a +\n        @m[\n            xxxxxxxxxxx,\n            yyyyyyyyyyy,\n        ],\n)\n"},
    // Arguments side by side with the name, without brackets of their own:
    // the comma would make a 1-tuple, one more comma each pass.
    {"f(@@pe(n, n))", 10, "f(\n    @@pe(\n        n,\n        n,\n    )\n)\n"},
    {"f(@m@pe(n, n))", 10, "f(\n    @m@pe(\n        n,\n        n,\n    )\n)\n"},
    {"f(@m\"x\"(n, n))", 10, "f(\n    @m\"x\"(\n        n,\n        n,\n    )\n)\n"},
    // Spaced arguments take no comma, bracketed ones do.
    {"f(xxxxxxxx, @m [1] y)", 16, "f(\n    xxxxxxxx,\n    @m [1] y\n)\n"},
    {"f(xxxxxxxx, @m y)", 16, "f(\n    xxxxxxxx,\n    @m y\n)\n"},
    {"f(xxxxxxxx, @m(y))", 16, "f(\n    xxxxxxxx,\n    @m(y),\n)\n"},
    {"f(xxxxxxxx, @m[y])", 16, "f(\n    xxxxxxxx,\n    @m[y],\n)\n"},
    {"f(xxxxxxxx, @m [y z])", 16, "f(\n    xxxxxxxx,\n    @m [y z]\n)\n"},
    // An import takes a comma after it into its list of names, as `return`
    // takes it into its value.
    {"e(import)", 1, "e(\n    import\n)\n"},
    {"f(xxxxxxxx, using A, B)", 1, "f(\n    xxxxxxxx,\n    using A,\n        B\n)\n"},
};
// clang-format on

TEST(FormatFixedPoint, LastItemsThatTakeACommaIn) {
  for (const Case& c : LAST_ITEM_CASES) check_fixed_point(c);
}

// A `where` clause after a signature keeps its bounds as one flat `{...}`
// on the line that starts with the call's closing parenthesis, so the
// arguments break first; when that line cannot hold them, the braces hold
// one bound per line. A break inside a bound (`U <:` ending a line) let the
// arguments stay on the first line.
const char* const ONE_CLAUSE =
    "function induced_subgraph(graph::T, vertex_list::AbstractVector{U}) where T<:AbstractGraph\n"
    "    return 1\nend\n";
const char* const ONE_CLAUSE_FORMATTED =
    "function induced_subgraph(\n    graph::T,\n    vertex_list::AbstractVector{U},\n"
    ") where {T <: AbstractGraph}\n    return 1\nend\n";
const char* const SEVERAL_BOUNDS =
    "function induced_subgraph(g::T, vlist::AbstractVector{U}) where {T<:AbstractGraph,U<:Integer,V<:Real}\n"
    "    return 1\nend\n";
const char* const SEVERAL_BOUNDS_FORMATTED =
    "function induced_subgraph(\n    g::T,\n    vlist::AbstractVector{U},\n"
    ") where {T <: AbstractGraph, U <: Integer, V <: Real}\n    return 1\nend\n";
const char* const CHAINED =
    "function induced_subgraph(\n    g::T, vlist::AbstractVector{U}\n) where {T<:AbstractGraph} where {U<:Integer}\n"
    "    return 1\nend\n";
const char* const CHAINED_FORMATTED =
    "function induced_subgraph(\n    g::T,\n    vlist::AbstractVector{U},\n"
    ") where {T <: AbstractGraph} where {U <: Integer}\n    return 1\nend\n";
const char* const RETURN_TYPE =
    "function neighbors_within(g::AbstractGraph, v::Integer, distance::Real)::Vector{U} where {U<:Integer}\nend\n";
const char* const RETURN_TYPE_FORMATTED =
    "function neighbors_within(\n    g::AbstractGraph,\n    v::Integer,\n    distance::Real,\n"
    ")::Vector{U} where {U <: Integer} end\n";
// Longer than any line: one bound per line, the long one broken inside.
const char* const LONG_BOUND =
    "f(x) where {T<:AbstractDict{Symbol,Tuple{Int64,Float64,String,Vector{Any},Nothing,Missing,Char,Bool}},S<:Real}\n";

// clang-format off
const Case WHERE_CASES[] = {
    {ONE_CLAUSE, 92, ONE_CLAUSE_FORMATTED},
    {ONE_CLAUSE, 60, ONE_CLAUSE_FORMATTED},
    {SEVERAL_BOUNDS, 92, SEVERAL_BOUNDS_FORMATTED},
    {SEVERAL_BOUNDS, 60, SEVERAL_BOUNDS_FORMATTED},
    {CHAINED, 92, CHAINED_FORMATTED},
    {CHAINED, 60, CHAINED_FORMATTED},
    {RETURN_TYPE, 92, RETURN_TYPE_FORMATTED},
    {LONG_BOUND, 92,
     "f(x) where {\n    T <:\n        AbstractDict{\n            Symbol,\n"
     "            Tuple{Int64, Float64, String, Vector{Any}, Nothing, Missing, Char, Bool},\n        },\n"
     "    S <: Real,\n}\n"},
    {LONG_BOUND, 60,
     "f(x) where {\n    T <:\n        AbstractDict{\n            Symbol,\n            Tuple{\n"
     "                Int64,\n                Float64,\n                String,\n                Vector{Any},\n"
     "                Nothing,\n                Missing,\n                Char,\n                Bool,\n"
     "            },\n        },\n    S <: Real,\n}\n"},
    // After anything but a signature there is no closing line: a bound that
    // does not fit the rest of its line takes a line of its own.
    {"const Pairs = Vector{Tuple{Key, Value}} where {Key<:AbstractString} where {Value<:Real}\n", 60,
     "const Pairs = Vector{Tuple{Key, Value}} where {\n    Key <: AbstractString\n} where {Value <: Real}\n"},
};
// clang-format on

TEST(FormatFixedPoint, WhereClausesAfterLongSignatures) {
  for (const Case& c : WHERE_CASES) check_fixed_point(c);
}

// A text with syntax errors keeps the source of what does not parse, and
// the formatted text may parse otherwise; but the second pass is a fixed
// point. What a layout writes after a construct left open lands inside it
// on the next pass: blanks that end such a node grew by the layout's own
// space or line break after them, a trailing comma after an unclosed block
// joined it, and a closer moved to its own line became a stray token of it.
struct GarbageCase {
  std::string_view text;
  uint32_t width;
};

// clang-format off
const GarbageCase GARBAGE_CASES[] = {
    {"module[\"\"end", 4},
    {"module 1\nn=#\nend", 30},
    {"er[(,cursor + 2):end]", 20},
    {"e(module\x01\x00f)"sv, 5},
    {"t(if)\x00\x00)"sv, 1},
    {"a(typegroup \"\"g))", 1},
    {"(\x00do\n4)))"sv, 0},
    // The text ends inside a literal or comment: what follows its last token
    // would join it.
    {"\"$(.:", 7},
    {"(;#\n\"", 8},
    {"(;\n#=", 92},
};
// clang-format on

// One pass of the layout itself, without the settling of `format_source`.
std::string laid_out(std::string_view text, const FormatOptions& options) {
  FormatResult formatted = format_tree(syntax::parse_source(text).root, options);
  EXPECT_TRUE(formatted);
  return formatted ? *formatted : std::string();
}

TEST(FormatFixedPoint, TextsWithSyntaxErrorsSettleOnTheSecondPass) {
  for (const GarbageCase& c : GARBAGE_CASES) {
    SCOPED_TRACE(testing::Message() << c.text << " at width " << c.width);
    EXPECT_FALSE(syntax::parse_source(c.text).errors.empty());
    const FormatOptions options{c.width, 4, LineEnding::Lf};
    std::string twice = laid_out(laid_out(c.text, options), options);
    EXPECT_EQ(laid_out(twice, options), twice) << "the third pass changes the text";
  }
}

// Texts whose layout changes their parse for more passes than one: what
// `format_source` writes for them still formats to itself.
// clang-format off
const GarbageCase UNSETTLED_CASES[] = {
    // Each pass adds or removes a space before the comma after `y +`.
    {"[y +]", 0},
    // The closer after the unclosed `try` moves on its own line and into it.
    {"[p)try\ne])]", 2},
    // The indentation before `&`, after a comment in an unclosed
    // interpolation, grows by one each pass.
    {"\"$(s#\n&t", 4294967295},
    {"[\x02\"$(]"sv, 1},
};
// clang-format on

TEST(FormatFixedPoint, WhatIsWrittenForATextWithSyntaxErrorsFormatsToItself) {
  for (const GarbageCase& c : UNSETTLED_CASES) {
    SCOPED_TRACE(testing::Message() << c.text << " at width " << c.width);
    const FormatOptions options{c.width, 4, LineEnding::Lf};
    std::string twice = laid_out(laid_out(c.text, options), options);
    EXPECT_NE(laid_out(twice, options), twice) << "no longer a case for settling";
    FormatResult written = format_source(c.text, options);
    ASSERT_TRUE(written);
    FormatResult again = format_source(*written, options);
    ASSERT_TRUE(again);
    EXPECT_EQ(*again, *written);
  }
}

// An extra comma after the parameters is an ERROR beside them: the comma
// before it stays, or the text would read as a valid call (`f(a; b, c)`).
TEST(FormatFixedPoint, AnExtraCommaAfterTheParametersStaysAnError) {
  for (std::string_view text : {"f(a; b,, c)\n"sv, "g(x; y = 1,, z)\n"sv, "h(; k = 2,,)\n"sv}) {
    SCOPED_TRACE(text);
    ASSERT_FALSE(syntax::parse_source(text).errors.empty());
    FormatResult written = format_source(text, FormatOptions{92, 4, LineEnding::Lf});
    ASSERT_TRUE(written);
    EXPECT_EQ(*written, text);
  }
}

}  // namespace
