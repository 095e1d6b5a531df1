/*
 * Runs the safe mode from source text to result. Accepted inputs must give the expected text, and
 * refused ones an error that tells what the verifier objected to.
 */
#include <gtest/gtest.h>

#include "formatter/format.hpp"

namespace quelm::format {
namespace {

constexpr FormatOptions LF = {92, 4, LineEnding::Lf};

struct SafeCase {
  const char* input;
  FormatOptions options;
  const char* output;
};

// clang-format off
const SafeCase SAFE_CASES[] = {
  {"a;b", LF, "a\nb\n"},
  {"x = 1 # a  \t\nyyy = 2 # b\n\n\n\nz", LF, "x = 1   # a\nyyy = 2 # b\n\nz\n"},
  // The line ending reaches into block comments.
  {"#= a\r\nb =#\r\nx\r\n", LF, "#= a\nb =#\nx\n"},
  {"#= a\nb =#\nx\n", {92, 4, LineEnding::Crlf}, "#= a\r\nb =#\r\nx\r\n"},
};
// clang-format on

TEST(SafeFormat, ReturnsThePlainFormattingOnceVerified) {
  for (const SafeCase& c : SAFE_CASES) {
    // Asserted before the result is dereferenced; the error's message is built only when the
    // assertion fails.
    FormatResult safe = format_source_safe(c.input, c.options);
    ASSERT_TRUE(safe) << c.input << ": " << format_error_message(safe.error());
    EXPECT_EQ(*safe, c.output) << c.input;
    // Besides the fixed text, the plain formatter must agree, so verification may accept or refuse
    // an output but not alter it.
    EXPECT_EQ(*safe, format_source(c.input, c.options).value()) << c.input;
  }
}

TEST(SafeFormat, RefusesWhatItCannotVerify) {
  FormatResult broken = format_source_safe("begin f(", LF);
  ASSERT_FALSE(broken);
  const auto* failure = std::get_if<VerifyError>(&broken.error());
  ASSERT_NE(failure, nullptr);
  EXPECT_EQ(failure->kind, VerifyErrorKind::InputParseErrors);
  // `f(` alone gives one error, the unterminated argument list; the unclosed `begin` before it
  // brings the second.
  EXPECT_EQ(failure->errors.size(), 2u);

  FormatResult overflow = format_source_safe("x\"a\"1e999", LF);
  ASSERT_FALSE(overflow);
  EXPECT_EQ(format_error_message(overflow.error()),
            "safe formatting verification failed: input contains syntax the verifier cannot project");
}

}  // namespace
}  // namespace quelm::format
