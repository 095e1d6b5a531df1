// Flags a prefix or suffix test written as an anchored regex search:
//
//   occursin(r"^Test", name)   # reported, `startswith(name, "Test")`
//   contains(s, r"_test$")     # reported, `endswith(s, "_test")` (unsafe)
//   contains(r"^src")          # reported, `startswith("src")`
//
// The `endswith` fix is unsafe: `$` also matches before a final newline.

#include <algorithm>
#include <array>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "linter/lint_context.hpp"
#include "linter/rule.hpp"
#include "linter/rules/call_patterns.hpp"
#include "linter/rules/name_tests.hpp"
#include "linter/rules/performance/pattern_sites.hpp"
#include "linter/rules/readability/operand_text.hpp"
#include "linter/rules/rewrite.hpp"
#include "syntax/typed_tree.hpp"

namespace quelm::linter::rules {
namespace {

using syntax::SyntaxKind;
using syntax::SyntaxNode;

// Used for id() and for the diagnostic in check_node, which keeps the two names equal.
constexpr std::string_view ID = "string-boundary";

// The direct, flipped and curried spellings are all calls, so one node kind covers them.
constexpr std::array KINDS = {SyntaxKind::CALL_EXPR};

constexpr std::array EXAMPLES = {
    RuleExample{"A leading anchor is a prefix test:", "if occursin(r\"^Test\", name)\n    run(name)\nend\n"},
    RuleExample{"A trailing anchor is a suffix test:", "sources = filter(f -> occursin(r\"_test$\", f), files)\n"},
    RuleExample{"A curried `contains` rewrites to a curried predicate:",
                "sources = filter(contains(r\"^src\"), files)\n"},
};

// The test an anchored pattern spells: the boundary function and the
// pattern without its anchor.
struct Boundary {
  // Either `startswith` or `endswith`, viewed from a string literal. It is more than a label: it
  // goes into the rewritten call, is looked up in Base, and is compared again to choose the fix's
  // applicability.
  std::string_view function;
  // A view into the pattern passed to anchored_boundary, so it must not be used after that text is
  // gone.
  std::string_view remainder;
};

// `^abc` is a prefix and `abc$` a suffix; `^abc$` is an exact match and a
// lone anchor tests nothing.
std::optional<Boundary> anchored_boundary(std::string_view pattern) {
  // A leading `^` settles the matter inside this branch: the pattern is a prefix test or nothing.
  // `^Test` gives `startswith` with the remainder `Test`.
  if (pattern.starts_with('^')) {
    // The size test stops a lone `^`, whose remainder would be empty. The second test stops
    // `^abc$`, and also `^$`.
    if (pattern.size() == 1 || pattern.ends_with('$')) return std::nullopt;
    return Boundary{"startswith", pattern.substr(1)};
  }
  // The size test covers the empty pattern as well as a lone `$`, so the remainder below has at
  // least one character.
  if (pattern.size() < 2 || !pattern.ends_with('$')) return std::nullopt;
  // Drops the last character: `_test$` has six, so the first five, `_test`, remain.
  return Boundary{"endswith", pattern.substr(0, pattern.size() - 1)};
}

// Puts the haystack first and the needle second, whatever order the original call used:
// `occursin(r"^Test", name)` becomes `startswith(name, "Test")`. Without a haystack the call was
// curried and stays so, as in `startswith("src")`. The needle must arrive already quoted.
std::string rewritten_call(std::string_view function, const std::optional<std::string_view>& haystack,
                           std::string_view needle) {
  return haystack ? fmt::format("{}({}, {})", function, *haystack, needle) : fmt::format("{}({})", function, needle);
}

// Quotes the rewritten call when each piece can be rendered, and otherwise falls back to a
// sentence naming just the function. A missing needle, haystack text or pattern text each leads to
// the fallback, so a finding never goes without a message.
std::string message(const PatternSite& site, const Boundary& boundary, const std::optional<std::string>& needle) {
  std::string fallback =
      fmt::format("test the boundary with `{}` instead of matching an anchored regex", boundary.function);
  if (!needle) return fallback;
  std::optional<std::string> haystack;
  // An absent haystack is the curried form and no failure; one that is present but has no text to
  // show is what forces the fallback.
  if (site.haystack) {
    haystack = rewrite::node_text(site.haystack->syntax());
    if (!haystack) return fallback;
  }
  std::optional<std::string> pattern = rewrite::node_text(site.pattern);
  if (!pattern) return fallback;
  return fmt::format("test `{}` instead of matching the anchored regex `{}`",
                     rewritten_call(boundary.function, haystack, *needle), *pattern);
}

// Builds the edit, or returns nothing when the name is not Base's at this call or a comment would
// be lost. The caller reports the finding in both cases.
std::optional<Fix> boundary_fix(const LintContext& context, const PatternSite& site, const Boundary& boundary,
                                const std::string& needle) {
  // The rewrite introduces a name the call did not use before, so the check is made for the new
  // function at the place of the call.
  if (!fix_name_is_base(context, boundary.function, site.call)) return std::nullopt;
  // The pattern counts as kept although it is not copied verbatim, because its content lives on in
  // the needle.
  std::vector<rewrite::KeptRange> kept = {{site.pattern.range().start, site.pattern.range().end}};
  std::optional<std::string_view> haystack;
  if (site.haystack) {
    const SyntaxNode& node = site.haystack->syntax();
    kept.push_back({node.range().start, node.range().end});
    // Taken verbatim from the file, so comments and line breaks inside the haystack survive in the
    // fix.
    haystack = source_text(context.text(), node);
  }
  // `occursin` has the pattern first and two-argument `contains` has the haystack first, so the
  // ranges are put in source order here.
  std::ranges::sort(kept, {}, &rewrite::KeptRange::start);
  if (rewrite::has_comment_outside(site.call, kept)) return std::nullopt;
  bool prefix = boundary.function == "startswith";
  return Fix{prefix ? "Test the prefix with `startswith`"
                    : "Test the suffix with `endswith`, which does not match before a trailing newline",
             rewritten_call(boundary.function, haystack, needle), site.call.range().start, site.call.range().end,
             prefix ? Applicability::Safe : Applicability::Unsafe};
}

// Keeps no state between nodes; site, boundary and needle are worked out afresh for each call.
class StringBoundary final : public Rule {
 public:
  std::string_view id() const override { return ID; }
  std::string_view description() const override {
    return "Flag `occursin(r\"^abc\", s)` and `occursin(r\"abc$\", s)`, boundary tests written as anchored regex "
           "searches. `startswith(s, \"abc\")` and `endswith(s, \"abc\")` name the boundary they test and need no "
           "match engine.\n"
           "\n"
           "The pattern must be a plain `r\"...\"` — no flag suffix, since `i` and `m` change what an anchor means "
           "— anchored at exactly one end with a non-empty, metacharacter-free remainder; `r\"^abc$\"` is an exact "
           "match rather than a boundary test. The callee must be confirmed to be Base's, and the needle is read "
           "wherever its spelling puts it: `occursin(r\"^abc\", s)`, the flipped `contains(s, r\"^abc\")`, and the "
           "curried `contains(r\"^abc\")`, which rewrites to the curried `startswith(\"abc\")`. Inside a method of "
           "`startswith` or `endswith` itself nothing is reported: the advice would make it call itself.\n"
           "\n"
           "The `startswith` fix is safe: `^` matches at the start of the subject and nowhere else. The `endswith` "
           "fix needs `--unsafe-fixes`, because PCRE's `$` also matches before a final newline — "
           "`occursin(r\"abc$\", \"abc\\n\")` is `true` where `endswith(\"abc\\n\", \"abc\")` is `false`. Either "
           "fix is withheld — the finding still stands — when the file's `startswith`/`endswith` is not Base's, or "
           "when a comment sits in the rewritten span outside the haystack and the pattern.";
  }
  std::span<const RuleExample> examples() const override { return EXAMPLES; }
  FixOffer fix_offer() const override { return FixOffer::SafeOrUnsafe; }
  std::span<const SyntaxKind> node_kinds() const override { return KINDS; }

  void check_node(const syntax::SyntaxElement& element, const LintContext& context, Diagnostics& out) const override {
    if (!element.is_node()) return;
    std::optional<PatternSite> site = first_search_site(element.as_node());
    if (!site) return;
    std::optional<Boundary> boundary = anchored_boundary(site->content);
    // The remainder will be compared literally. `^a.c` leaves `a.c`, where the dot matches many
    // characters, and `startswith(s, "a.c")` would ask something else. The anchor has to be
    // removed first, being a metacharacter itself.
    if (!boundary || rewrite::has_regex_metacharacter(boundary->remainder)) return;
    if (!calls_base_function(context, site->call)) return;
    // Tests for the one function the advice would call, so a suffix pattern inside a method of
    // `startswith` is still reported.
    if (inside_method_of(site->call, boundary->function)) return;
    // Without a plain literal the finding stands, with the general message and no fix.
    std::optional<std::string> needle = rewrite::as_plain_string_literal(boundary->remainder);
    const SyntaxNode& call = site->call;
    Diagnostic diagnostic =
        Diagnostic::make(ID, call.range().start, call.range().end, message(*site, *boundary, needle));
    if (needle) {
      if (std::optional<Fix> fix = boundary_fix(context, *site, *boundary, *needle)) {
        diagnostic.fixes.push_back(std::move(*fix));
      }
    }
    out.push_back(std::move(diagnostic));
  }
};

}  // namespace

// Hands the caller sole ownership of a const rule.
std::unique_ptr<const Rule> string_boundary_rule() { return std::make_unique<StringBoundary>(); }

}  // namespace quelm::linter::rules
