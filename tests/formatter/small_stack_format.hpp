#pragma once
// Formatting deep input on a stack of 1 MB, which holds far fewer levels
// than the parser allows: the layout must move to fresh stacks by itself.

#include <string>

#include <gtest/gtest.h>

#include "common/thread.hpp"
#include "formatter/format.hpp"
#include "syntax/parse.hpp"

namespace quelm::format {

// The formatted text of `source`, or the empty text when formatting failed.
// The source is parsed on the caller's stack, as the parser's own depth is
// not in question; it must parse without errors.
inline std::string format_on_small_stack(const std::string& source, const FormatOptions& options) {
  syntax::ParseResult parsed = syntax::parse_source(source);
  EXPECT_TRUE(parsed.errors.empty());
  std::string formatted;
  Thread formatting(
      "formatting",
      [&] {
        FormatResult result = format_tree(parsed.root, options);
        if (result) formatted = std::move(*result);
      },
      size_t{1} << 20);
  formatting.join();
  return formatted;
}

}  // namespace quelm::format
