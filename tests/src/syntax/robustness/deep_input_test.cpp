// Deep and large inputs end in bounded time, without a crash or a stack
// overflow, and keep every byte. Their timings live in bench/bench_parse.

#include <gtest/gtest.h>

#include "common/thread.hpp"
#include "robustness_check.hpp"
#include "syntax/parse_errors.hpp"

using namespace quelm;
using namespace quelm::syntax;
using namespace quelm::testing;

namespace {

constexpr size_t N = 100000;

// Valid code of every common shape, about 1 KB.
constexpr std::string_view VALID_CODE = R"jl(module M
using Base: show
"""
    f(x)

A docstring with `code` and $(interpolation).
"""
function f(x::Vector{T}, y = 2; k...) where {T<:Real}
    s = zero(T)
    for (i, v) in enumerate(x)
        s += v^2 / i
    end
    z = [a * b for a in x, b in 1:y if a > 0]
    m = [1 2; 3 4]
    return s > 0 ? (s, z, m) : nothing
end
macro twice(ex)
    return esc(:($ex; $ex))
end
struct Point{T}
    x::T
    y::T
end
Base.:+(p::Point, q::Point) = Point(p.x + q.x, p.y + q.y)
const TABLE = Dict("a" => 1, 'b' => 2.5e3, :c => 0x1f)
try
    @twice println("x = $(f([1.0, 2.0]))")
catch err
    @warn "failed" err
finally
    cmd = `ls -l $dir`
end
let q = x -> x .+ 1
    q.(1:3) |> sum
end
end
)jl";

// Runs `body` where the program parses: a worker thread with a large stack.
void on_large_stack(const std::function<void()>& body) { run_with_large_stack(body); }

}  // namespace

// Shapes that nest or associate to the right must report the nesting limit. A left-associative
// chain and an argument list of the same length must not, so mere length may not count as depth.
TEST(DeepInput, NestingAndChainsOf100000) {
  struct Case {
    const char* name;
    std::string text;
    bool nesting_error;
  } cases[] = {
      {"nested parentheses", repeated("(", N) + "x" + repeated(")", N), true},
      {"nested brackets", repeated("[", N) + "x" + repeated("]", N), true},
      {"nested braces", repeated("{", N) + "x" + repeated("}", N), true},
      {"unclosed brackets", repeated("[", N), true},
      {"nested calls", repeated("f(", N) + "x" + repeated(")", N), true},
      {"nested tuples", repeated("(a, ", N) + "x" + repeated(")", N), true},
      {"nested indexing", repeated("a[", N) + "1" + repeated("]", N), true},
      {"spaced nested brackets", repeated("[ ", N) + "x" + repeated(" ]", N), true},
      {"nested rows", repeated("[1 ", N) + "x" + repeated("]", N), true},
      {"nested blocks", repeated("begin ", N) + "x" + repeated(" end", N), true},
      {"right-associative chain", repeated("a = ", N) + "b", true},
      {"power chain", repeated("a ^ ", N) + "b", true},
      {"left-associative chain", repeated("a - ", N) + "a", false},
      {"long call argument list", "f(" + repeated("a, ", N) + "b)", false},
  };
  on_large_stack([&] {
    for (const Case& c : cases) {
      ParseResult result = check_robust(c.text, c.name);
      bool nesting = false;
      for (const ParseError& error : result.errors)
        nesting |= error.kind == raw_error_kind(ParseErrorKind::NestingTooDeep);
      // Checked in both directions: a missing report fails, and so does one for a flat shape.
      EXPECT_EQ(nesting, c.nesting_error) << c.name;
    }
  });
}

TEST(DeepInput, TenMegabyteSingleLine) {
  std::string line;
  // The loop stops at the first size of at least 10,000,000. One round adds at most 29 bytes, so
  // the spare 100 are enough to avoid a reallocation.
  line.reserve(10'000'100);
  // The size ends the loop; i only varies the names from x0 to x999.
  for (size_t i = 0; line.size() < 10'000'000; ++i)
    line.append("x").append(std::to_string(i % 1000)).append(" = f(a, b[i] + 2.5) * c; ");
  on_large_stack([&] {
    ParseResult result = check_robust(line, "one line of 10 MB");
    EXPECT_TRUE(result.errors.empty());
  });
}

TEST(DeepInput, FiftyMegabytesOfValidCode) {
  // The division rounds down, so one more repetition is needed to reach 50,000,000 bytes.
  std::string text = repeated(VALID_CODE, 50'000'000 / VALID_CODE.size() + 1);
  ASSERT_GE(text.size(), 50'000'000u);
  on_large_stack([&] {
    ParseResult result = parse_source(text);
    // Comparing inside EXPECT_TRUE keeps a failure from printing both texts of 50 MB, as EXPECT_EQ
    // would.
    EXPECT_TRUE(result.root.text() == text);
    // The streamed message is evaluated only on failure, which is when errors[0] exists.
    EXPECT_TRUE(result.errors.empty()) << result.errors[0].message;
    // One module per repetition at the top level.
    size_t modules = 0;
    // Adds 1 for each module and 0 for other nodes. If a block inside one repetition took the
    // wrong end, modules would swallow each other or break up, and the count would no longer
    // match.
    for (const SyntaxNode& child : result.root.children()) modules += child.kind() == SyntaxKind::MODULE_DEF;
    EXPECT_EQ(modules, 50'000'000 / VALID_CODE.size() + 1);
  });
}
