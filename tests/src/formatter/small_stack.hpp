#pragma once
// Formatting deep trees on a small stack, to show that the formatter's
// depth does not grow with the input's.

#include <string>
#include <string_view>

#include <gtest/gtest.h>

#include "common/thread.hpp"
#include "formatter/format.hpp"
#include "syntax/parse.hpp"

namespace formatter_test {

// Formats `source` on a thread whose stack of 1 MB holds far fewer levels
// than the deep inputs of the tests have; the empty text when formatting
// fails. The source is parsed here, on the caller's large stack, as the
// parser's own depth is not in question.
inline std::string format_on_small_stack(const std::string& source, const quelm::format::FormatOptions& options = {
                                                                        92, 4, quelm::format::LineEnding::Lf}) {
  using namespace quelm;
  syntax::ParseResult parsed = syntax::parse_source(source);
  std::string formatted;
  Thread formatting(
      "formatting",
      [&] {
        format::FormatResult result = format::format_tree(parsed.root, options);
        EXPECT_TRUE(result);
        if (result) formatted = std::move(*result);
      },
      size_t{1} << 20);
  formatting.join();
  return formatted;
}

// `first` followed by `count` copies of `more`.
inline std::string repeated(std::string_view first, std::string_view more, int count) {
  std::string text(first);
  for (int i = 0; i < count; ++i) text += more;
  return text;
}

}  // namespace formatter_test
