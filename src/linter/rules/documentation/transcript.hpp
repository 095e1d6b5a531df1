#pragma once
// The Julia of a `julia-repl` or `jldoctest` block: the inputs after its
// "julia> " prompts, each with the indented lines that continue it, or, in a
// block without prompts, the code above its "# output" line. Expected output
// is never parsed.
//
//   julia> f(          the input `f(` fails alone, so the indented line
//          1)          joins it and the two parse as one input;
//   1                  output, passed over

#include <cstdint>
#include <string_view>
#include <vector>

#include "linter/docstring_analysis.hpp"
#include "semantic/model.hpp"

namespace quelm::linter::rules {

// The bytes one docstring may spend on parsing transcript inputs. An input
// that fails is reparsed with every continuation line it takes, so a long
// unclosed input would cost the square of its length without a bound.
class ParseBudget {
 public:
  explicit ParseBudget(uint64_t limit) : limit_(limit) {}

  // Whether `bytes` more fit; spends them when they do, and otherwise
  // exhausts the budget for good.
  bool spend(uint64_t bytes);
  bool exhausted() const { return exhausted_; }
  uint64_t spent() const { return spent_; }

 private:
  uint64_t limit_;
  uint64_t spent_ = 0;
  bool exhausted_ = false;
};

// Whether the code start..end of a `julia` fence is a transcript: its first
// line that holds more than blanks starts with the "julia> " prompt.
bool starts_with_prompt(std::string_view text, uint32_t start, uint32_t end);

// Checks the transcript whose code is the docstring text start..end. Once
// the budget is exhausted, the input being read and all later ones report
// nothing.
void check_transcript(const semantic::DocstringText& doc, uint32_t start, uint32_t end, ParseBudget& budget,
                      std::vector<DocCodeError>& out);

}  // namespace quelm::linter::rules
