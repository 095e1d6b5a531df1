/*
 * Finds regex literals that stand where a string function expects its pattern, working from the
 * syntax tree alone. collect_pattern_sites filters on the callee's name, then tries the rows of a
 * table that say which argument holds the pattern, and leaves `replace` with its list of pairs to
 * a separate walk. Both paths end in add_site, which keeps a pattern only if regex_literal_content
 * can read it as a plain regex. first_search_site narrows the result to searches, and
 * is_literal_one is an independent test on number literals.
 */
#include "linter/rules/performance/pattern_sites.hpp"

#include <array>
#include <cstdint>
#include <string_view>

#include "linter/rules/call_arguments.hpp"
#include "linter/rules/call_patterns.hpp"
#include "linter/rules/rule_support.hpp"
#include "syntax/accessors.hpp"

namespace quelm::linter::rules {
namespace {

using syntax::SyntaxKind;
using syntax::SyntaxNode;

// Marks a row without a haystack. It must never equal a real argument index, and the indices in
// the table are 0 and 1.
constexpr uint8_t NO_HAYSTACK = UINT8_MAX;

// One accepted call form. `pattern` and `haystack` are zero-based positions among the positional
// arguments and must be below `count`: the row `contains`, 2, 1, 0 reads `contains(s, r"abc")`
// with the pattern at index 1 and the searched string at index 0.
struct PatternCall {
  std::string_view callee;
  uint8_t count;
  uint8_t pattern;
  uint8_t haystack;
  bool is_search;
};

// Looked up by callee and positional count, in this order. The curried
// `occursin(s)` fixes the haystack, not the pattern, so it has no row.
// clang-format off
constexpr std::array PATTERN_CALLS = {
    PatternCall{"occursin",   2, 0, 1,           true},
    PatternCall{"contains",   2, 1, 0,           true},
    PatternCall{"contains",   1, 0, NO_HAYSTACK, true},
    PatternCall{"startswith", 2, 1, NO_HAYSTACK, false},
    PatternCall{"startswith", 1, 0, NO_HAYSTACK, false},
    PatternCall{"endswith",   2, 1, NO_HAYSTACK, false},
    PatternCall{"endswith",   1, 0, NO_HAYSTACK, false},
    PatternCall{"split",      2, 1, NO_HAYSTACK, false},
    PatternCall{"eachsplit",  2, 1, NO_HAYSTACK, false},
};
// clang-format on

constexpr std::string_view REPLACE = "replace";

// Reads the same table as the lookup, so a new row is let through here without a second list to
// maintain.
bool has_pattern_callee(std::string_view name) {
  if (name == REPLACE) return true;
  for (const PatternCall& row : PATTERN_CALLS) {
    if (row.callee == name) return true;
  }
  return false;
}

// Adds nothing when the pattern is a variable, an ordinary string or a regex with a flag, so
// callers can pass any expression: `split(s, "::")` yields no site.
void add_site(std::vector<PatternSite>& sites, const SyntaxNode& call, const syntax::Expr& pattern,
              std::optional<syntax::Expr> haystack, bool is_search) {
  if (!pattern.is<syntax::StringLiteral>()) return;
  std::optional<std::string> content = regex_literal_content(pattern.syntax());
  if (!content) return;
  sites.push_back(PatternSite{std::move(haystack), std::move(*content), call, pattern.syntax(), is_search});
}

// `replace(s, r"a" => "b", r"c" => "d")`: the left side of every pair from
// the second argument on, with no keyword such as `count` beside them.
void add_replace_sites(std::vector<PatternSite>& sites, const SyntaxNode& node) {
  // Calls that failed their table rows arrive here as well, such as `occursin(s)`; this check
  // sends them away.
  std::optional<syntax::CallExpr> call = as_call_to(node, REPLACE);
  if (!call) return;
  CallArguments arguments = collect_call_arguments(call->syntax(), syntax::child_arg_list(call->syntax()));
  // Two arguments are the least that can hold a pair, as the first is the string being searched.
  // Splats and `do` blocks are refused because the written arguments would not be the full list.
  if (arguments.positional.size() < 2 || !arguments.keywords.empty() || arguments.positional_incomplete ||
      arguments.keywords_incomplete || arguments.has_do_block) {
    return;
  }
  for (size_t i = 1; i < arguments.positional.size(); ++i) {
    const syntax::Expr& argument = arguments.positional[i];
    // An argument that is no `=>` pair is skipped by itself, and the pairs after it are still
    // collected.
    if (!argument.is<syntax::BinaryExpr>()) continue;
    std::optional<syntax::OperatorToken> op = syntax::operator_token(argument.syntax());
    if (!op || op->syntax().kind() != SyntaxKind::FAT_ARROW) continue;
    std::optional<syntax::Expr> left = syntax::child_expr(argument.syntax());
    // No haystack is recorded and the site is not marked as a search, so first_search_site passes
    // over `replace`.
    if (left) add_site(sites, node, *left, std::nullopt, false);
  }
}

}  // namespace

std::vector<PatternSite> collect_pattern_sites(const SyntaxNode& node) {
  std::vector<PatternSite> sites;
  // Most calls are rejected here, on the callee's name, before any argument
  // is collected.
  if (node.kind() != SyntaxKind::CALL_EXPR) return sites;
  std::string_view callee = callee_name(node);
  if (!has_pattern_callee(callee)) return sites;
  for (const PatternCall& row : PATTERN_CALLS) {
    if (row.callee != callee) continue;
    std::optional<MatchedCall> match = match_call(node, row.callee, row.count);
    // A failed row does not settle the matter, because a callee can have several:
    // `contains(r"abc")` misses the row for two arguments and matches the one for a single
    // argument.
    if (!match) continue;
    std::optional<syntax::Expr> haystack;
    if (row.haystack != NO_HAYSTACK) haystack = match->positional[row.haystack];
    add_site(sites, node, match->positional[row.pattern], std::move(haystack), row.is_search);
    // A matching row ends the lookup even if add_site found no regex there.
    return sites;
  }
  add_replace_sites(sites, node);
  return sites;
}

std::optional<PatternSite> first_search_site(const SyntaxNode& node) {
  for (PatternSite& site : collect_pattern_sites(node)) {
    // The vector is a temporary that dies with the loop, so the site is moved out into the result.
    if (site.is_search) return std::move(site);
  }
  return std::nullopt;
}

std::optional<std::string> regex_literal_content(const SyntaxNode& literal) {
  if (literal.kind() != SyntaxKind::STRING_LITERAL) return std::nullopt;
  bool plain_prefix = false;
  std::string content;
  // Content may be split over several tokens, so the pieces are appended in source order. An
  // interpolation rejects the literal, since its value is not known from the text.
  for (const syntax::SyntaxElement& element : literal.children_with_tokens()) {
    if (element.is_node()) {
      if (element.as_node().kind() == SyntaxKind::INTERPOLATION) return std::nullopt;
      continue;
    }
    const syntax::SyntaxToken& token = element.as_token();
    switch (token.kind()) {
      case SyntaxKind::STRING_PREFIX:
        if (token.text() != "r") return std::nullopt;
        plain_prefix = true;
        break;
      // A flag such as `i` or `m` changes what the pattern matches.
      case SyntaxKind::STRING_SUFFIX: return std::nullopt;
      case SyntaxKind::STRING_CONTENT: content += token.text(); break;
      default: break;
    }
  }
  // A string without a prefix gives none, while `r""` gives an empty text; callers must tell these
  // two apart.
  if (!plain_prefix) return std::nullopt;
  return content;
}

// Compares the spelling and not the value. For `-1` the node starts at the sign and the number
// token after it, so the two starts differ and the answer is no.
bool is_literal_one(const SyntaxNode& node) {
  std::optional<syntax::Literal> literal = syntax::Literal::cast(node);
  if (!literal) return false;
  std::optional<syntax::SyntaxToken> number = syntax::number_token(*literal);
  // A sign merges into the literal: `-1` is no first index.
  return number && number->kind() == SyntaxKind::INTEGER && number->text() == "1" &&
         number->range().start == node.range().start;
}

}  // namespace quelm::linter::rules
