// Flags a regex literal with no metacharacter at a pattern position of a
// Base string function, where the plain string asks the same question
// without the regex engine:
//
//   occursin(r"error", line)   # reported; the fix drops the `r`
//
// The fix is safe, but for a `replace` pair whose replacement is no plain
// literal: `replace("abc", r"a" => s"<\0>")` expands `\0` only against a regex.

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "linter/lint_context.hpp"
#include "linter/rule.hpp"
#include "linter/rules/call_arguments.hpp"
#include "linter/rules/name_tests.hpp"
#include "linter/rules/performance/pattern_sites.hpp"
#include "linter/rules/rewrite.hpp"
#include "syntax/accessors.hpp"

namespace quelm::linter::rules {
namespace {

using syntax::SyntaxKind;
using syntax::SyntaxNode;

constexpr std::string_view ID = "fixed-regex";

constexpr std::array KINDS = {SyntaxKind::CALL_EXPR};

constexpr std::array EXAMPLES = {
    RuleExample{"The pattern is a plain substring, matched through PCRE:",
                "if occursin(r\"error\", line)\n    push!(failures, line)\nend\n"},
    RuleExample{"The same search written the other way round, curried:",
                "failures = filter(contains(r\"error\"), lines)\n"},
    RuleExample{"Every other pattern position reads the same way:", "fields = split(line, r\"::\")\n"},
};

std::string message(const SyntaxNode& pattern, const syntax::SyntaxToken& prefix) {
  std::optional<std::string> text = rewrite::node_text(pattern);
  if (!text) return "use a plain string instead of this regex, whose pattern has no metacharacter";
  std::string_view plain = std::string_view(*text).substr(prefix.text().size());
  return fmt::format("use the plain string `{}` instead of the regex `{}`, whose pattern has no metacharacter", plain,
                     *text);
}

// A pattern of a `replace` pair keeps the result only when the replacement
// is a literal: a substitution string (`s"<\0>"`), or any value that may be
// one, is expanded against a regex and taken as it is against a string.
Applicability applicability_of(const PatternSite& site) {
  SyntaxNode parent = site.pattern.parent();
  if (!parent || parent.kind() != SyntaxKind::BINARY_EXPR) return Applicability::Safe;
  std::optional<syntax::Expr> replacement = syntax::second_child_expr(parent);
  std::optional<LiteralType> type = replacement ? infer_literal_type(*replacement) : std::nullopt;
  bool literal = type == LiteralType::String || type == LiteralType::Char;
  return literal ? Applicability::Safe : Applicability::Unsafe;
}

class FixedRegex final : public Rule {
 public:
  std::string_view id() const override { return ID; }
  std::string_view description() const override {
    return "Flag `occursin(r\"abc\", s)`, whose regex literal carries no metacharacter and so matches one fixed "
           "substring. `occursin(\"abc\", s)` asks the same question of the same values and answers it with a "
           "substring search instead of the regex engine.\n"
           "\n"
           "Every Base function that takes a pattern is read the same way, each at the argument that holds it: "
           "`occursin(r\"abc\", s)`, the flipped `contains(s, r\"abc\")`, `startswith`/`endswith`, "
           "`split`/`eachsplit`, each `=>` pair of a `replace`, and the curried forms that fix the pattern "
           "(`contains(r\"abc\")`). The curried `occursin(s)` fixes the *haystack* instead, so its argument is no "
           "pattern and is left alone, and `rsplit` takes no regex at all.\n"
           "\n"
           "The pattern must be a plain `r\"...\"` — no flag suffix, since a flag changes what the pattern means, "
           "and no interpolation — and it must be non-empty and free of every PCRE metacharacter and backslash "
           "escape. The callee must be confirmed to be Base's, so a local shadow, a qualified `Base.occursin`, or a "
           "file whose imports cannot be resolved reports nothing.\n"
           "\n"
           "The safe fix deletes the `r` prefix and nothing else. A pattern with no backslash and no `$` reads "
           "identically as an ordinary string literal, and the literal keeps its own delimiters, so the string it "
           "spells is unchanged.";
  }
  std::span<const RuleExample> examples() const override { return EXAMPLES; }
  FixOffer fix_offer() const override { return FixOffer::SafeOrUnsafe; }
  std::span<const SyntaxKind> node_kinds() const override { return KINDS; }

  void check_node(const syntax::SyntaxElement& element, const LintContext& context, Diagnostics& out) const override {
    if (!element.is_node()) return;
    std::vector<PatternSite> sites = collect_pattern_sites(element.as_node());
    std::erase_if(sites, [](const PatternSite& site) {
      return site.content.empty() || rewrite::has_regex_metacharacter(site.content);
    });
    if (sites.empty() || !calls_base_function(context, sites[0].call)) return;
    for (const PatternSite& site : sites) {
      std::optional<syntax::SyntaxToken> prefix = syntax::child_token(site.pattern, SyntaxKind::STRING_PREFIX);
      if (!prefix) continue;
      syntax::TextRange range = site.pattern.range();
      Diagnostic diagnostic = Diagnostic::make(ID, range.start, range.end, message(site.pattern, *prefix));
      diagnostic.fixes.push_back(Fix{"Drop the `r` prefix and match the substring", "", prefix->range().start,
                                     prefix->range().end, applicability_of(site)});
      out.push_back(std::move(diagnostic));
    }
  }
};

}  // namespace

std::unique_ptr<const Rule> fixed_regex_rule() { return std::make_unique<FixedRegex>(); }

}  // namespace quelm::linter::rules
