#pragma once
// Golden files: inputs and the outputs they must give, kept as data under
// tests/data/ so that a deliberate change of output is reviewed as a diff of
// those files. With UPDATE_GOLDEN=1 in the environment (of ctest or
// scripts/test) the runner rewrites the expected outputs instead of failing.
//
// A case file, NAME.golden, holds many small cases:
//
//   Free text before the first case, describing the file.
//
//   === The array ends before `end`, which the caller gets.
//   [a end]
//   --- tree
//   ROOT@0..7
//     VECT_EXPR@0..3
//       LBRACKET@0..1 "["
//       ARG@1..2
//         NAME@1..2
//           IDENT@1..2 "a"
//       WHITESPACE@2..3 " "
//     ERROR@3..7
//       END_KW@3..6 "end"
//       RBRACKET@6..7 "]"
//   --- errors
//   MisplacedEndInArray@2..2 misplaced `end` in array
//   TrailingTokens@3..6 trailing tokens after statement
//
// - A line that starts with `===` is a case header: `===` or `=== NAME`,
//   where the name says what the case shows and may be left out. One
//   that starts with `---` is a section marker: `--- NAME` (lower-case
//   letters, digits and `_`), followed by ` (escaped)` for an escaped section.
// - The source is the lines after the header, joined by newlines: the line
//   break before the next marker is not part of it.
// - Every further section is an expected output that the test program names
//   ("tree", "errors", "sexpr", "formatted"): its lines, each ended by a newline, exactly
//   what the program prints. A program may let a section with an empty
//   output be left out ("errors" when there are none); any other missing
//   section fails, and so does a section the program does not print.
// - Empty lines at the end of a section are the gap before the next case.
// - Plain lines hold visible characters only and end in no blank. Any other
//   text is written escaped: for a source, as the section `--- source
//   (escaped)` right after the header. An escaped text is its lines' decoded
//   contents put together, with `\\`, `\n`, `\r`, `\t`, `\xHH` for a byte and
//   `\u{HEX}` for a character; the writer starts a new line after each `\n`
//   and writes a blank that ends the text as `\x20`. The source "x\r\n\t" is
//
//     --- source (escaped)
//     x\r\n
//     \t
//
//   Trailing newlines, CRLF, tabs, trailing blanks, NUL, bytes that are not
//   UTF-8 and invisible characters (U+00A0, U+FEFF, combining marks) are
//   written this way, and so is any line that would read as a marker. Other
//   non-ASCII characters stand as they are.
//
// Rewriting keeps the free text, the cases' names, order and sources; it
// writes each text plain when it can and a case's sections in the order the
// program gives them.

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace quelm::testing {

struct GoldenOutput {
  std::string section;
  std::string text;
  bool optional = false;  // left out of the file when empty
};

// What a test program prints for a case's source, section by section. It may
// also check properties of its own (with EXPECT_...); the runner names the
// case in their failures.
using GoldenRender = std::function<std::vector<GoldenOutput>(std::string_view source)>;

// Checks every case of one case file, or rewrites the file under UPDATE_GOLDEN.
void check_golden_file(const std::filesystem::path& path, const GoldenRender& render);

// Registers one test per case file under `folder`, named after its path
// there without the extension: SUITE.arrays/concatenations for
// arrays/concatenations.golden. Call it while the program starts, e.g. to
// initialise a variable at namespace scope; a folder without case files gives
// one failing test.
bool register_golden_tests(const char* suite, const std::filesystem::path& folder, GoldenRender render);

}  // namespace quelm::testing
