// Flags syntax newer than the oldest Julia version the project supports.
// The parser accepts the syntax of every release, so only this rule notices
// `public foo` in a project that still supports Julia 1.10.

#include <array>
#include <memory>
#include <optional>

#include <fmt/format.h>

#include "linter/lint_context.hpp"
#include "linter/rule.hpp"

namespace quelm::linter::rules {
namespace {

using julia_version::JuliaVersion;
using julia_version::VersionRange;
using syntax::SyntaxKind;

constexpr std::string_view ID = "julia-version-compat";

// Keep this in step with FEATURES: `check_node` is meant to be handed these kinds, so a feature
// added to the table alone would not be looked for.
constexpr std::array KINDS = {SyntaxKind::PUBLIC_STMT, SyntaxKind::IMPORT_ALIAS};

constexpr std::array EXAMPLES = {
    RuleExample{"Targeting Julia 1.0, but `public` needs 1.11 and `as` needs 1.6:",
                "module M\npublic foo\nimport A as B\nend\n"},
};

// A syntax kind together with the first Julia version that accepts it. `text` opens the
// diagnostic's message, so it is worded as the subject of "requires Julia".
struct Feature {
  SyntaxKind kind;
  std::string_view text;
  // Inclusive: a project whose oldest version equals this one may use the syntax.
  JuliaVersion since;
};

// clang-format off
constexpr std::array FEATURES = {
    Feature{SyntaxKind::PUBLIC_STMT,  "the `public` keyword",                    {1, 11, 0}},
    Feature{SyntaxKind::IMPORT_ALIAS, "renaming with `as` in `import`/`using`", {1, 6, 0}},
};
// clang-format on

std::string version_text(JuliaVersion version) {
  // Prints all three parts even when the patch is zero, so {1, 11, 0} reads `1.11.0`.
  return fmt::format("{}.{}.{}", version.major, version.minor, version.patch);
}

class JuliaVersionCompat final : public Rule {
 public:
  std::string_view id() const override { return ID; }
  Severity default_severity() const override { return Severity::Error; }
  std::string_view description() const override {
    return "Flag syntax newer than the project's declared Julia support range. Quelm parses the full superset of "
           "Julia syntax, so a construct from a newer release parses cleanly even when the project targets an "
           "older version; this rule reports when a supported version predates the construct (e.g. `public` "
           "needs 1.11, `import ... as` needs 1.6). The target range is taken from `--julia-version`, `[julia] "
           "version`, or the project's `Project.toml` `[compat]` / `Manifest.toml`; with no target known the rule "
           "stays silent.";
  }
  std::span<const RuleExample> examples() const override { return EXAMPLES; }
  // The rule is silent without a target, so its example needs one. The lower bound 1.0.0 predates
  // both 1.6.0 and 1.11.0, which makes both the `public` and the `as` line of the example report.
  std::optional<VersionRange> example_julia_version() const override {
    return VersionRange{JuliaVersion{1, 0, 0}, JuliaVersion{2, 0, 0}};
  }
  std::span<const SyntaxKind> node_kinds() const override { return KINDS; }
  // With no known range there is nothing to compare against, so the rule can be skipped for the
  // whole file.
  bool can_report(const LintContext& context) const override { return context.julia_version().has_value(); }

  void check_node(const syntax::SyntaxElement& element, const LintContext& context, Diagnostics& out) const override {
    const std::optional<VersionRange>& range = context.julia_version();
    if (!range || !element.is_node()) return;
    const syntax::SyntaxNode& node = element.as_node();
    for (const Feature& feature : FEATURES) {
      // Only the lower bound counts, because the code must parse on the oldest supported version.
      // A range from 1.6.0 to 2.0.0 still reports `public`, as 1.6.0 is below 1.11.0, but accepts
      // `as`, as 1.6.0 is not below 1.6.0. The range's upper end plays no part.
      if (feature.kind != node.kind() || range->lower >= feature.since) continue;
      out.push_back(
          Diagnostic::make(ID, node.range().start, node.range().end,
                           fmt::format("{} requires Julia {}, but the project supports {} and up", feature.text,
                                       version_text(feature.since), version_text(range->lower))));
    }
  }
};

}  // namespace

std::unique_ptr<const Rule> julia_version_compat_rule() { return std::make_unique<JuliaVersionCompat>(); }

}  // namespace quelm::linter::rules
