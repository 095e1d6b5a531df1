/*
 * Turns a compat specifier into half-open version intervals. parse_compat_spec cuts the text at
 * commas, parse_clause sends each piece to the hyphen or the operator parser, and both read
 * versions with parse_version_token. The pieces stay views into the original text throughout,
 * since token offsets are computed from their addresses. parse_julia_version_range then folds the
 * intervals into a single enclosing one.
 */
#include "julia_version/compat.hpp"

#include <algorithm>
#include <array>
#include <limits>

#include "common/invariant.hpp"
#include "common/unicode_text.hpp"

namespace quelm::julia_version {
namespace {

// Where `part` (a view into `whole`) starts in it.
uint32_t offset_in(std::string_view whole, std::string_view part) {
  // Meaningful only while `part` points into the same buffer as `whole`; a copied string would
  // give a wrong offset.
  return static_cast<uint32_t>(part.data() - whole.data());
}

// "1.0 - 2.0": the clause holds a "-", the first one. Invalid unless white
// space stands on both sides of it and a version on each side.
std::optional<CompatClause> parse_hyphen_clause(std::string_view spec, std::string_view clause, size_t dash) {
  // Requiring white space also turns away prerelease forms: the dash in "1.2.3-rc1" has a digit
  // before it.
  if (dash == 0 || !unicode::white_space_before(clause, dash) || !unicode::white_space_at(clause, dash + 1))
    return std::nullopt;
  std::string_view lower_text = unicode::trim_white_space_end(clause.substr(0, dash));
  std::string_view upper_text = unicode::trim_white_space_start(clause.substr(dash + 1));
  std::optional<VersionToken> lower = parse_version_token(lower_text, offset_in(spec, lower_text));
  std::optional<VersionToken> upper = parse_version_token(upper_text, offset_in(spec, upper_text));
  if (!lower || !upper) return std::nullopt;
  // The upper end takes in whatever shares its written numbers: in "1.6 - 1.11" it has two parts,
  // so 1.11.0 is bumped at the minor to 1.12.0, while "1.6 - 1" ends at 2.0.0.
  return CompatClause{CompatOperator::Hyphen, *lower, *upper, lower->version,
                      bump_version(upper->version, upper->parts)};
}

// The operator at the start of a clause and the text of its version.
struct OperatorAndRest {
  CompatOperator op;
  std::string_view rest;
};

OperatorAndRest split_operator(std::string_view clause) {
  struct Prefix {
    std::string_view text;
    CompatOperator op;
    // "^1.2" and "~1.2" take nothing between the operator and the version.
    bool trims;
  };
  static constexpr std::array<Prefix, 6> PREFIXES = {{
      {">=", CompatOperator::AtLeast, true},
      {"\u2265", CompatOperator::AtLeast, true},
      {"<", CompatOperator::Below, true},
      {"=", CompatOperator::Equal, true},
      {"^", CompatOperator::Caret, false},
      {"~", CompatOperator::Tilde, false},
  }};
  // No prefix begins another, so the table's order does not matter. With "<=1.2" the "<" matches
  // and the "=" left over fails as a version.
  for (const Prefix& prefix : PREFIXES) {
    if (!clause.starts_with(prefix.text)) continue;
    std::string_view rest = clause.substr(prefix.text.size());
    return {prefix.op, prefix.trims ? unicode::trim_white_space_start(rest) : rest};
  }
  // Unknown signs such as ">" land here too and fail when the version is parsed.
  return {CompatOperator::Caret, clause};
}

std::optional<JuliaVersion> upper_bound(CompatOperator op, const VersionToken& token) {
  const JuliaVersion& v = token.version;
  switch (op) {
    case CompatOperator::Caret: {
      // The first non-zero number decides: 0.2.3 counts 2 and ends at 0.3.0. When major and minor
      // are both 0, the written length decides: 0.0.3 ends at 0.0.4, 0.0 at 0.1.0 and 0 at 1.0.0.
      uint32_t count = v.major != 0 ? 1 : v.minor != 0 ? 2 : token.parts;
      return bump_version(v, count);
    }
    // ~1.2.3 and ~1.2 both end at 1.3.0; ~1 has one part and ends at 2.0.0.
    case CompatOperator::Tilde: return bump_version(v, std::min(token.parts, 2u));
    // The end is exclusive, so =1.2 runs from 1.2.0 to 1.2.1 and admits one version.
    case CompatOperator::Equal: return bump_version(v, 3);
    case CompatOperator::AtLeast: return std::nullopt;
    case CompatOperator::Below: return v;
    case CompatOperator::Hyphen: break;
  }
  throw InvariantError("a hyphen range is not a single-version clause");
}

std::optional<CompatClause> parse_operator_clause(std::string_view spec, std::string_view clause) {
  OperatorAndRest split = split_operator(clause);
  std::optional<VersionToken> token = parse_version_token(split.rest, offset_in(spec, split.rest));
  if (!token) return std::nullopt;
  // A fully written 0.0.0 is refused whatever the operator; "0" and "0.0" have fewer parts and
  // pass.
  if (token->parts == 3 && token->version == JuliaVersion{}) return std::nullopt;
  JuliaVersion lower = split.op == CompatOperator::Below ? JuliaVersion{} : token->version;
  return CompatClause{split.op, *token, std::nullopt, lower, upper_bound(split.op, *token)};
}

// `piece` is one comma-separated piece of `spec`, a view into it.
std::optional<CompatClause> parse_clause(std::string_view spec, std::string_view piece) {
  std::string_view clause = unicode::trim_white_space(piece);
  size_t dash = clause.find('-');
  // The dash is looked for before any operator, so "^1.2 - 1.4" goes to the hyphen parser, where
  // "^1.2" fails as a version.
  if (dash != std::string_view::npos) return parse_hyphen_clause(spec, clause, dash);
  return parse_operator_clause(spec, clause);
}

}  // namespace

std::optional<VersionToken> parse_version_token(std::string_view text, uint32_t offset) {
  uint32_t start = offset;
  std::string_view rest = text;
  if (rest.starts_with('v')) {
    rest.remove_prefix(1);
    ++start;
  }
  std::array<uint32_t, 3> numbers = {0, 0, 0};
  uint32_t parts = 0;
  for (;;) {
    if (parts == 3) return std::nullopt;
    size_t dot = rest.find('.');
    std::optional<uint32_t> number = parse_version_number(rest.substr(0, dot));
    if (!number) return std::nullopt;
    numbers[parts++] = *number;
    if (dot == std::string_view::npos) break;
    rest.remove_prefix(dot + 1);
  }
  // "v1.10" at offset 0 gives start 1, end 5, two parts and 1.10.0.
  return VersionToken{start, offset + static_cast<uint32_t>(text.size()), parts,
                      JuliaVersion{numbers[0], numbers[1], numbers[2]}};
}

std::optional<CompatSpec> parse_compat_spec(std::string_view text) {
  // Offsets are 32-bit.
  if (text.size() > std::numeric_limits<uint32_t>::max()) return std::nullopt;
  CompatSpec spec;
  size_t piece_start = 0;
  for (;;) {
    size_t comma = text.find(',', piece_start);
    size_t piece_end = comma == std::string_view::npos ? text.size() : comma;
    // Empty text or a trailing comma still yields an empty piece, which fails as a version, so a
    // returned spec has at least one clause.
    std::optional<CompatClause> clause = parse_clause(text, text.substr(piece_start, piece_end - piece_start));
    if (!clause) return std::nullopt;
    spec.clauses.push_back(*clause);
    if (comma == std::string_view::npos) break;
    piece_start = comma + 1;
  }
  spec.text = std::string(text);
  return spec;
}

std::optional<VersionRange> parse_julia_version_range(std::string_view text) {
  std::optional<CompatSpec> spec = parse_compat_spec(text);
  if (!spec) return std::nullopt;
  require(!spec->clauses.empty(), "a parsed spec has at least one clause");
  VersionRange range{spec->clauses.front().lower, spec->clauses.front().upper};
  for (const CompatClause& clause : spec->clauses) {
    range.lower = std::min(range.lower, clause.lower);
    // Absent means no limit, so once one clause lacks an upper bound the result stays without one.
    // "0.2, 1.6" gives 0.2.0 up to 2.0.0.
    if (!range.upper || !clause.upper)
      range.upper = std::nullopt;
    else
      range.upper = std::max(*range.upper, *clause.upper);
  }
  return range;
}

}  // namespace quelm::julia_version
