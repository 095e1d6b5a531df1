// Flags a syntax error in the Julia of a docstring's code fence:
//
//   """
//   ```julia
//   f(          reported: the input is incomplete
//   ```
//   """

#include <array>
#include <memory>

#include <fmt/format.h>

#include "linter/docstring_analysis.hpp"
#include "linter/lint_context.hpp"
#include "linter/rule.hpp"

namespace quelm::linter::rules {
namespace {

constexpr std::string_view ID = "invalid-docstring-code";

// The example leaves `f(` unclosed inside a fence marked `julia`, in a docstring placed ahead of
// the definition it documents.
constexpr std::array EXAMPLES = {
    RuleExample{"The declared Julia input is incomplete:", "\"\"\"\n~~~julia\nf(\n~~~\n\"\"\"\nf() = 1\n"},
};

// Does no parsing of its own: it relays the errors that the context's docstring analysis
// collected. Which fences are parsed, and how many errors each one yields, is therefore settled
// before `check_file` reads the list, and a change to either belongs in that analysis.
class InvalidDocstringCode final : public Rule {
 public:
  std::string_view id() const override { return ID; }
  std::string_view description() const override {
    return "Flag malformed Julia inside a static docstring's explicit Julia-bearing fence. Ordinary `julia` and "
           "Documenter directive bodies are parsed directly; `julia-repl` and `jldoctest` transcripts parse only "
           "their Julia inputs, not expected output, and so does a `julia` fence whose first non-blank line starts "
           "with the `julia> ` prompt. Each fence, and each transcript input, reports its first syntax error only: "
           "what the parser finds after it is its recovery from that error. Plain and foreign-language fences, "
           "opaque docstrings, and docstrings whose Markdown does not parse cleanly are left alone.";
  }
  std::span<const RuleExample> examples() const override { return EXAMPLES; }

  // Makes one diagnostic for each collected error, in the order of the list, and none when the
  // list is empty. The error's range is passed on unchanged, so it has to be given in offsets of
  // the linted file, not of the fence's own text.
  void check_file(const LintContext& context, Diagnostics& out) const override {
    for (const DocCodeError& error : context.docstrings().code_errors)
      out.push_back(Diagnostic::make(ID, error.range.start, error.range.end,
                                     fmt::format("invalid Julia in documentation fence: {}", error.message)));
  }
};

}  // namespace

std::unique_ptr<const Rule> invalid_docstring_code_rule() { return std::make_unique<InvalidDocstringCode>(); }

}  // namespace quelm::linter::rules
