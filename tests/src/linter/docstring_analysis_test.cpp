/*
 * Checks what the analysis of docstrings finds: syntax errors in fenced code and transcripts,
 * heading and id anchors, references, and argument lists that do not fit the function. The tests
 * build a small Julia source, parse it, and pass its model and root to `analyze_docstrings`.
 * Errors come back as byte ranges in the whole source, which a helper turns into line and column.
 * Fixed layouts of the built sources are what make the expected positions predictable.
 */
#include "linter/docstring_analysis.hpp"

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "parsed_source.hpp"

namespace quelm::linter {
namespace {

using testing::ParsedSource;

// A docstring holding one fenced block, on a function.
std::string fenced(std::string_view info, std::string_view code, std::string_view fence = "```") {
  return fmt::format("\"\"\"\n{}{}\n{}\n{}\n\"\"\"\nf(x) = 1\n", fence, info, code, fence);
}

// Each code error as "line:column message", counted from 1 in the file.
std::vector<std::string> code_errors(const std::string& source) {
  ParsedSource parsed(source);
  std::vector<std::string> out;
  for (const DocCodeError& error : analyze_docstrings(parsed.model, parsed.root).code_errors) {
    std::string_view before = std::string_view(source).substr(0, error.range.start);
    size_t line_start = before.rfind('\n');
    // On the first line there is no newline before the error, so the line starts at 0. Columns
    // count bytes.
    line_start = line_start == std::string_view::npos ? 0 : line_start + 1;
    out.push_back(fmt::format("{}:{} {}", std::ranges::count(before, '\n') + 1, error.range.start - line_start + 1,
                              error.message));
  }
  return out;
}

struct FenceCase {
  std::string_view info;
  std::string_view fence;
  size_t errors;
};

TEST(DocstringAnalysis, ParsesTheFencesThatHoldJulia) {
  // The code `f(x))` holds one error, so the count shows whether the fence was parsed as Julia.
  // `@setup` may carry a name after it, but `julia foo` is not taken for Julia.
  const std::vector<FenceCase> cases = {
      {"julia", "```", 1}, {"julia", "~~~", 1},     {"@example", "```", 1},  {"@setup s", "```", 1},
      {"@eval", "```", 1}, {"@raw html", "```", 0}, {"@foo", "```", 0},      {"python", "```", 0},
      {"", "```", 0},      {"julia foo", "```", 0}, {"jldoctest", "```", 0}, {"julia-repl", "```", 0},
  };
  for (const FenceCase& c : cases) {
    SCOPED_TRACE(fmt::format("{}{}", c.fence, c.info));
    // Transcripts without prompts or an output line are passed over.
    EXPECT_EQ(code_errors(fenced(c.info, "f(x))", c.fence)).size(), c.errors);
  }
}

TEST(DocstringAnalysis, PlacesAnErrorInsideTheFenceCode) {
  EXPECT_EQ(code_errors(fenced("julia", "f(")), std::vector<std::string>{"3:2 unterminated argument list"});
  // Indented in a module: the stripped indentation is taken into account.
  std::string indented = "module M\n    \"\"\"\n    ```julia\n    f(x))\n    ```\n    \"\"\"\n    g() = 1\nend\n";
  // Column 9 is the second `)`, counted with the four spaces of indentation. In the stripped text
  // it would be column 5.
  EXPECT_EQ(code_errors(indented), std::vector<std::string>{"4:9 trailing tokens after statement"});
}

struct TranscriptCase {
  std::string_view name;
  std::string_view code;
  std::vector<std::string> errors;
};

// An input that is still incomplete takes further lines as long as they are indented by the
// prompt's width or a tab. Output, an empty line or a new prompt ends it. Column 9 is the open
// parenthesis after the seven characters of `julia> `. Without prompts, the code above a line
// reading `# output` is parsed instead.
TEST(DocstringAnalysis, ParsesTranscriptInputsWithTheirContinuationLines) {
  const std::vector<TranscriptCase> cases = {
      {"continued", "julia> f(\n       1)\n1", {}},
      {"output ends the input", "julia> f(\n1", {"3:9 unterminated argument list"}},
      {"empty line ends the input", "julia> f(\n\n       1)", {"3:9 unterminated argument list"}},
      {"tab continues", "julia> f(\n\t1)", {}},
      {"prompt ends the input", "julia> f(\njulia> 2\n2", {"3:9 unterminated argument list"}},
      // A clean input takes no continuation line: the indented `)` is output.
      {"clean input stops", "julia> 1\n       )", {}},
      {"output not parsed", "julia> 1\n)))", {}},
      {"code above output", "x = (\n# output\n)))", {"3:5 unclosed `(`"}},
      {"output line trimmed", "x = (\n  # output  \n)))", {"3:5 unclosed `(`"}},
      {"neither prompt nor output", "x = (", {}},
  };
  for (const TranscriptCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(code_errors(fenced("jldoctest", c.code)), c.errors);
    EXPECT_EQ(code_errors(fenced("julia-repl", c.code)), c.errors);
  }
}

// A reparse per continuation line costs the square of a long unclosed
// input; the budget cuts it off and leaves the docstring's later inputs
// unread, while the next docstring keeps its own budget.
TEST(DocstringAnalysis, BoundsTheReparsingOfALongUnclosedInput) {
  std::string lines;
  // Each line has 10 bytes, so the input grows to 300,000. Parsing it again after every line would
  // read about 4.5 billion bytes in all.
  for (int i = 0; i < 30'000; ++i) lines += "       x,\n";
  std::string long_doc = fmt::format(
      "\"\"\"\n```julia-repl\njulia> f(\n{}```\n\n```jldoctest\njulia> g(\n1\n```\n\"\"\"\n"
      "f(x) = 1\n",
      lines);
  std::string source = long_doc + fenced("jldoctest", "julia> h(\n1");
  ParsedSource parsed(source);
  DocstringAnalysis analysis = analyze_docstrings(parsed.model, parsed.root);
  // The one error is that of `h(`. Neither `f(` nor the later `g(` in the first docstring is
  // reported, since its budget has run out.
  ASSERT_EQ(analysis.code_errors.size(), 1u);
  EXPECT_GT(analysis.code_errors[0].range.start, long_doc.size());
  // `long_doc` also contains the function below the docstring, so this is a little above the
  // budget computed from the docstring alone.
  uint64_t first_budget = TRANSCRIPT_BUDGET_BASE + TRANSCRIPT_BUDGET_FACTOR * long_doc.size();
  // The second docstring parses a few bytes of its own.
  EXPECT_LE(analysis.transcript_bytes_parsed, first_budget + 64);
}

TEST(DocstringAnalysis, BadMarkdownKeepsOnlyTheAnchors) {
  std::string body =
      "# Usage\nSee [intro](@id intro) and [`g`](@ref Base.g).\n# Arguments\n- `zz`: Not a parameter.\n"
      "```julia\nf(x))\n";
  // Only the closing fence differs. With it, `f(x))`, `zz` and `Base.g` give one finding each;
  // without it they give none, while the anchors stay the same. Headings are entered both as
  // written and in lowercase.
  for (bool closed : {true, false}) {
    SCOPED_TRACE(closed ? "closed fence" : "unclosed fence");
    ParsedSource parsed(fmt::format("\"\"\"\n{}{}\"\"\"\nf(x) = 1\n", body, closed ? "```\n" : ""));
    DocstringAnalysis analysis = analyze_docstrings(parsed.model, parsed.root);
    EXPECT_EQ(analysis.anchors,
              (std::set<std::string, std::less<>>{"Arguments", "Usage", "arguments", "intro", "usage"}));
    size_t expected = closed ? 1 : 0;
    EXPECT_EQ(analysis.code_errors.size(), expected);
    EXPECT_EQ(analysis.argument_mismatches.size(), expected);
    EXPECT_EQ(analysis.references.size(), expected);
  }
}

// Only a link with a code label and a written target is collected. `f` has no target, the prose
// label is not code, and `@id` defines an anchor.
TEST(DocstringAnalysis, CollectsExplicitCodeLabeledReferences) {
  std::string source =
      "\"\"\"\nSee [`Base.raduis`](@ref Base.raduis), [`f`](@ref), [prose](@ref f) and [`x`](@id x).\n\"\"\"\n"
      "area(radius) = pi * radius^2\n";
  ParsedSource parsed(source);
  DocstringAnalysis analysis = analyze_docstrings(parsed.model, parsed.root);
  ASSERT_EQ(analysis.references.size(), 1u);
  const DocReference& reference = analysis.references[0];
  EXPECT_EQ(reference.target, "Base.raduis");
  EXPECT_EQ(source.substr(reference.range.start, reference.range.end - reference.range.start), "Base.raduis");
  // The position is that of the documented definition, not of the docstring.
  EXPECT_EQ(reference.position, source.find("area("));
}

// The interpolation `$(1)` means the text is not known without running code, so the broken fence
// after it is not reported.
TEST(DocstringAnalysis, SkipsOpaqueDocstrings) {
  EXPECT_TRUE(code_errors("\"\"\"\n$(1)\n```julia\nf(x))\n```\n\"\"\"\nf(x) = 1\n").empty());
}

}  // namespace
}  // namespace quelm::linter
