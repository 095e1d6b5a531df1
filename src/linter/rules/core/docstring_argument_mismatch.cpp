// Flags an `# Arguments` entry of a docstring that names no parameter of the
// documented function:
//
//   """
//   # Arguments
//   - `raduis`: The radius.    reported
//   """
//   area(radius) = pi * radius^2

#include <array>
#include <memory>

#include <fmt/format.h>

#include "linter/docstring_analysis.hpp"
#include "linter/lint_context.hpp"
#include "linter/rule.hpp"

namespace quelm::linter::rules {
namespace {

constexpr std::string_view ID = "docstring-argument-mismatch";

// The misspelling `raduis` is what makes this example produce a finding, so it has to differ from
// the `radius` of the signature.
constexpr std::array EXAMPLES = {
    RuleExample{"The signature says `radius`, but the argument entry retained a typo:",
                "\"\"\"\n# Arguments\n- `raduis`: The radius.\n\"\"\"\narea(radius) = pi * radius^2\n"},
};

// Entries and signatures are already compared by the time this rule runs: it reads the mismatches
// from the context's docstring analysis and only turns them into diagnostics. It asks for no node
// kinds and sets no severity of its own, so the default from `Rule` applies.
class DocstringArgumentMismatch final : public Rule {
 public:
  std::string_view id() const override { return ID; }
  std::string_view description() const override {
    return "Flag a conventional ``- `name`: ...`` entry in a static docstring's `# Arguments` section when `name` "
           "is not a positional or keyword parameter of the attached function or macro. Missing entries are not "
           "reported: documentation coverage and less structured argument prose remain opt-in policy rather than a "
           "default correctness check.";
  }
  std::span<const RuleExample> examples() const override { return EXAMPLES; }

  void check_file(const LintContext& context, Diagnostics& out) const override {
    // One diagnostic per mismatch, in the order of the list; an empty list reports nothing. For
    // the example above, the name put into the message is `raduis`.
    for (const DocArgumentMismatch& mismatch : context.docstrings().argument_mismatches)
      out.push_back(
          Diagnostic::make(ID, mismatch.range.start, mismatch.range.end,
                           fmt::format("documented argument `{}` is not in the attached signature", mismatch.name)));
  }
};

}  // namespace

std::unique_ptr<const Rule> docstring_argument_mismatch_rule() { return std::make_unique<DocstringArgumentMismatch>(); }

}  // namespace quelm::linter::rules
