#include "env/compat_rewrite.hpp"

#include <algorithm>

#include <fmt/format.h>

#include "common/invariant.hpp"
#include "common/utf8.hpp"

namespace quelm::env {
namespace {

using julia_version::CompatClause;
using julia_version::CompatOperator;
using julia_version::CompatSpec;
using julia_version::JuliaVersion;
using julia_version::VersionToken;

bool admits(const CompatClause& clause, JuliaVersion target) {
  return clause.lower <= target && (!clause.upper || target < *clause.upper);
}

// The clause with the greatest lower bound among those `keep` accepts, the
// later one on ties; null when there is none.
template <class Keep>
const CompatClause* greatest_lower(const CompatSpec& spec, Keep keep) {
  const CompatClause* chosen = nullptr;
  for (const CompatClause& clause : spec.clauses) {
    if (keep(clause) && (!chosen || chosen->lower <= clause.lower)) chosen = &clause;
  }
  return chosen;
}

// How many numbers a target written for this clause gets: `=` clauses grow
// to the target's own length.
uint32_t written_parts(const CompatClause& clause, JuliaVersion target) {
  if (clause.op != CompatOperator::Equal) return clause.version.parts;
  uint32_t own = target.patch != 0 ? 3 : target.minor != 0 ? 2 : 1;
  return std::max(clause.version.parts, own);
}

std::string replace_token(std::string_view text, const VersionToken& token, std::string_view replacement) {
  return fmt::format("{}{}{}", text.substr(0, token.start), replacement, text.substr(token.end));
}

bool follows_version(CompatOperator op) {
  return op == CompatOperator::Caret || op == CompatOperator::Tilde || op == CompatOperator::Equal;
}

std::string replace_version(const CompatSpec& spec, const CompatClause& clause, JuliaVersion target) {
  return replace_token(spec.text, clause.version, julia_version::format_version(target, written_parts(clause, target)));
}

// A clause for the target after the others: the chosen clause's operator,
// or the full version alone after `>=`, `<` and ranges.
std::string appended_clause(const CompatClause& clause, JuliaVersion target) {
  std::string_view op = clause.op == CompatOperator::Tilde ? "~" : clause.op == CompatOperator::Equal ? "=" : "";
  uint32_t parts = follows_version(clause.op) ? written_parts(clause, target) : 3;
  return fmt::format("{}{}", op, julia_version::format_version(target, parts));
}

std::optional<std::string> rewrite_single_above(const CompatSpec& spec, const CompatClause& clause,
                                                JuliaVersion target) {
  switch (clause.op) {
    case CompatOperator::AtLeast: return spec.text;
    case CompatOperator::Below: {
      std::optional<JuliaVersion> bound = julia_version::bump_version(target, clause.version.parts);
      if (!bound) return std::nullopt;
      return replace_token(spec.text, clause.version, julia_version::format_version(*bound, clause.version.parts));
    }
    case CompatOperator::Hyphen: {
      require(clause.range_end.has_value(), "a hyphen clause has an upper end");
      const VersionToken& end = *clause.range_end;
      return replace_token(spec.text, end, julia_version::format_version(target, end.parts));
    }
    default: return replace_version(spec, clause, target);
  }
}

// The quote the value was written with: three double or single quotes, one
// single quote, or else one double quote.
std::string_view value_quote(std::string_view value) {
  if (value.size() > 2 && value.starts_with("\"\"\"")) return "\"\"\"";
  if (value.size() > 2 && value.starts_with("'''")) return "'''";
  if (!value.empty() && value[0] == '\'') return "'";
  return "\"";
}

// The new specifier text, before quoting; none when the target lies below
// every clause or a `<` bound cannot be raised.
std::optional<std::string> rewrite_compat_spec(const CompatSpec& spec, JuliaVersion target) {
  require(!spec.clauses.empty(), "a parsed spec has at least one clause");
  if (const CompatClause* inside = greatest_lower(spec, [&](const CompatClause& c) { return admits(c, target); }))
    return follows_version(inside->op) ? replace_version(spec, *inside, target) : spec.text;
  const CompatClause* above = greatest_lower(spec, [](const CompatClause&) { return true; });
  if (target < above->lower) return std::nullopt;
  if (spec.clauses.size() > 1) return fmt::format("{}, {}", spec.text, appended_clause(*above, target));
  return rewrite_single_above(spec, *above, target);
}

}  // namespace

std::optional<CompatEdit> rewrite_compat_entry(const CompatEntryContext& entry, JuliaVersion target) {
  std::optional<std::string> rewritten = rewrite_compat_spec(entry.spec, target);
  if (!rewritten || *rewritten == entry.current) return std::nullopt;
  std::string_view document = entry.lines.text();
  require(entry.value_start <= entry.value_end && entry.value_end <= document.size() &&
              utf8::is_char_boundary(document, entry.value_start) && utf8::is_char_boundary(document, entry.value_end),
          "a compat value's range lies on character boundaries");
  std::string_view quote = value_quote(document.substr(entry.value_start, entry.value_end - entry.value_start));
  return CompatEdit{fmt::format("{0}{1}{0}", quote, *rewritten),
                    text::offset_to_position(entry.lines, entry.value_start, entry.encoding),
                    text::offset_to_position(entry.lines, entry.value_end, entry.encoding)};
}

}  // namespace quelm::env
