// A transcript's Julia: prompts and expected output become spaces, so the
// code keeps every offset while only the inputs parse.

#include "ide/hover/docstring_code.hpp"

#include <gtest/gtest.h>

namespace quelm::ide {
namespace docstring_code_test {

TEST(TranscriptJuliaCode, BlanksPromptsAndOutputKeepingOffsets) {
  struct Case {
    std::string_view code;
    std::string_view julia;
  };
  const Case cases[] = {
      {"julia> x = 1\n1\n", "       x = 1\n \n"},
      // Indented lines continue an input; the output after it does not.
      {"julia> f(\n       1)\n2\n       3\n", "       f(\n       1)\n \n        \n"},
      {"julia> g(\n\t2)\n", "       g(\n\t2)\n"},
      // An empty line ends the input; so does a line of output.
      {"julia> a\n\n       b\n", "       a\n\n        \n"},
      {"julia> y = 2\r\n2\r\njulia> y\r\n", "       y = 2\r\n \r\n       y\r\n"},
      {"julia> s = \"é\"\n\"é\"", "       s = \"é\"\n    "},
      // "julia>" without its space is not a prompt.
      {"julia>x\n", "julia>x\n"},
      // Without prompts, what follows "# output" is output.
      {"z = 1\nz\n# output\n\n1\n", "z = 1\nz\n        \n\n \n"},
      {"z = 1\n", "z = 1\n"},
  };
  for (const Case& c : cases) {
    std::string julia = transcript_julia_code(c.code);
    EXPECT_EQ(julia, c.julia) << c.code;
    EXPECT_EQ(julia.size(), c.code.size()) << c.code;
  }
}

}  // namespace docstring_code_test
}  // namespace quelm::ide
