#pragma once
// Suppression directives in line comments, and the test whether one silences
// a diagnostic:
//
//   # quelm-ignore unused-binding: kept for the C API   the next element
//   # quelm-ignore-file length-zero                      the rule, whole file
//   # quelm-ignore-file: generated code                  every rule, whole file
//
// Malformed directives (no rule, a misspelt id) are kept as written so that
// the meta rules can report them. A directive never silences a finding that
// lies within its own comment.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "linter/diagnostic.hpp"
#include "linter/rule.hpp"
#include "syntax/syntax_tree.hpp"

namespace quelm::linter {

enum class SuppressionKind : uint8_t {
  Line,         // `quelm-ignore`
  FileRule,     // `quelm-ignore-file` naming a rule
  FileBlanket,  // `quelm-ignore-file` naming none
};

struct SuppressedRule {
  std::string id;  // as written
  uint32_t start = 0;
  uint32_t end = 0;

  friend bool operator==(const SuppressedRule&, const SuppressedRule&) = default;
};

struct Suppression {
  SuppressionKind kind = SuppressionKind::Line;
  std::string comment;  // the whole comment token, "#" included
  DiagnosticRange comment_range;
  std::optional<SuppressedRule> rule;
  // After the first ":", trimmed; absent when empty.
  std::optional<std::string> reason;
  // For Line directives, the element the directive covers; absent when
  // nothing follows it.
  std::optional<DiagnosticRange> covered;

  friend bool operator==(const Suppression&, const Suppression&) = default;
};

struct LineSuppression {
  DiagnosticRange covered;
  uint32_t index = 0;
};

// Lookups by a rule id's view, without making a string.
struct RuleIdHash {
  using is_transparent = void;
  size_t operator()(std::string_view id) const { return std::hash<std::string_view>{}(id); }
};

template <class V>
using RuleIdMap = std::unordered_map<std::string, V, RuleIdHash, std::equal_to<>>;

struct SuppressionSet {
  std::vector<Suppression> directives;  // in document order; the position is the index
  std::vector<uint32_t> blanket;
  RuleIdMap<std::vector<uint32_t>> file_rules;
  // Only Line directives with both a rule and a covered range.
  RuleIdMap<std::vector<LineSuppression>> line_rules;
};

// The directives of the comments below `root`. `source`, when given, is the
// text the tree was parsed from: the scan then looks for the directive word
// in it instead of visiting every token.
SuppressionSet scan_suppressions(const syntax::SyntaxNode& root, std::optional<std::string_view> source = std::nullopt);

// The rule id at the start of `text` (the text after the directive word,
// leading whitespace gone), which starts at file offset `offset`: the longest
// prefix without whitespace or ":"; nothing when that prefix is empty.
std::optional<SuppressedRule> parse_directive_rule(std::string_view text, uint32_t offset);

void add_suppression(SuppressionSet& set, Suppression directive);

// Whether a diagnostic of the rule over start..end is silenced; records nothing.
bool is_suppressed(const SuppressionSet& set, std::string_view rule, uint32_t start, uint32_t end);

// Sets the use flag of every directive that silences the diagnostic; true
// (drop it) when there is one.
bool matching_suppressions(const SuppressionSet& set, const Diagnostic& diagnostic, SuppressionUse& used);

// Drops the silenced diagnostics in place, keeping the order of the rest, and
// returns the use flags, one per directive.
SuppressionUse filter_suppressed(const SuppressionSet& set, Diagnostics& diagnostics);

}  // namespace quelm::linter
