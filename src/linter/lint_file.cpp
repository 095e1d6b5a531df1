/*
 * Runs a rule set over one parsed file and returns its sorted diagnostics. lint_file builds the
 * context, and run_rules passes it to the node checks, the file checks and last the late checks.
 * Each check appends to a growing list; the list's size is noted before the call so that
 * stamp_from can set the rule's severity on the new tail alone. The suppression filter sits
 * between the file checks and the late checks because the late checks read the record of use it
 * returns.
 */
#include "linter/lint_file.hpp"

#include <span>
#include <utility>

#include "env/project_scope.hpp"
#include "linter/library_context.hpp"
#include "linter/module_uses.hpp"
#include "linter/rule_set.hpp"
#include "linter/suppression.hpp"
#include "semantic/model.hpp"
#include "tree/green_walk.hpp"

namespace quelm::linter {

namespace {

// Entries before `first` come from earlier checks and keep their severity. If the list grew from 3
// to 5 entries, indexes 3 and 4 are stamped, overwriting whatever the rule had set there.
void stamp_from(Diagnostics& list, size_t first, Severity severity) {
  for (size_t i = first; i < list.size(); ++i) list[i].severity = severity;
}

// The positions index `rules.enabled`, so they must come from a table of the same RuleSet.
// Stamping after each rule, not after the loop, keeps two rules with different severities apart.
void check_element(const RuleSet& rules, std::span<const uint32_t> positions, const syntax::SyntaxElement& element,
                   const LintContext& context, Diagnostics& out) {
  for (uint32_t position : positions) {
    const EnabledRule& enabled = rules.enabled[position];
    size_t before = out.size();
    enabled.rule->check_node(element, context, out);
    stamp_from(out, before, enabled.severity);
  }
}

bool is_quote_kind(tree::RawKind kind) {
  return kind == syntax::raw_kind(syntax::SyntaxKind::QUOTE_EXPR) ||
         kind == syntax::raw_kind(syntax::SyntaxKind::QUOTE_SYM);
}

// Whether the walk is inside quoted code: the end of the outermost quote it
// entered. Elements come in preorder, so one that starts at or past that end
// is outside.
class QuoteTracker {
 public:
  bool inside(uint32_t start) {
    // The end is exclusive: for a quote over 10 to 20, an element at 19 is inside and one at 20
    // clears the flag. Starts must not go backwards between calls, since a cleared flag is not set
    // again here.
    if (inside_ && start >= end_) inside_ = false;
    return inside_;
  }
  // Callers enter a quote only when not already inside one. With an outer quote to 50 and an inner
  // one to 30, entering the inner one would make 30 to 50 count as unquoted.
  void enter(uint32_t end) {
    inside_ = true;
    end_ = end;
  }

 private:
  bool inside_ = false;
  uint32_t end_ = 0;
};

// One walk for every per-node rule; per element only the rules of its kind.
// Without token rules the walk reads the immutable tree and makes a handle
// only for a node some rule looks at.
void run_node_checks(const RuleSet& rules, const LintContext& context, Diagnostics& out) {
  QuoteTracker quotes;
  if (rules.has_token_rules) {
    for (const auto& event : context.root().preorder_with_tokens()) {
      if (event.kind != tree::WalkKind::Enter) continue;
      syntax::TextRange range = event.item.range();
      bool quoted = quotes.inside(range.start);
      if (!quoted && is_quote_kind(syntax::raw_kind(event.item.kind()))) {
        quotes.enter(range.end);
        // The quote node itself is already looked up in the quoted table, not just its content.
        quoted = true;
      }
      const auto& table = quoted ? rules.quoted_rules_by_kind : rules.rules_by_kind;
      check_element(rules, table[static_cast<size_t>(event.item.kind())], event.item, context, out);
    }
    return;
  }
  tree::SparseNodeWalk walk(context.root());
  while (walk.next()) {
    bool quoted = quotes.inside(walk.offset());
    if (!quoted && is_quote_kind(walk.kind())) {
      quotes.enter(walk.offset() + walk.green().text_len);
      quoted = true;
    }
    const std::vector<uint32_t>& positions = (quoted ? rules.quoted_rules_by_kind : rules.rules_by_kind)[walk.kind()];
    // This comes after the quote tracking, so a quote that no rule looks at still switches the
    // table for its descendants.
    if (positions.empty()) continue;
    check_element(rules, positions, syntax::SyntaxElement(syntax::SyntaxNode(walk.node())), context, out);
  }
}

}  // namespace

std::vector<Diagnostic> run_rules(const RuleSet& rules, const LintContext& context) {
  Diagnostics out;
  if (rules.has_node_rules) run_node_checks(rules, context, out);
  for (const EnabledRule& enabled : rules.enabled) {
    size_t before = out.size();
    enabled.rule->check_file(context, out);
    stamp_from(out, before, enabled.severity);
  }
  // Must follow every node and file check: a directive whose match arrived later would be missing
  // from `used`.
  SuppressionUse used = filter_suppressed(context.suppressions(), out);
  // Late findings stay in their own list because `out` has already been filtered; they are tested
  // one by one below, and that test does not take `used`.
  Diagnostics late;
  for (const EnabledRule& enabled : rules.enabled) {
    size_t before = late.size();
    enabled.rule->check_late(context, used, late);
    stamp_from(late, before, enabled.severity);
  }
  for (Diagnostic& diagnostic : late)
    if (!is_suppressed(context.suppressions(), diagnostic.rule, diagnostic.range.start, diagnostic.range.end))
      out.push_back(std::move(diagnostic));
  if (context.path())
    for (Diagnostic& diagnostic : out) diagnostic.path = *context.path();
  // Until here the list is grouped by stage and rule, with late findings at the end, so sorting
  // has to come last.
  sort_diagnostics(out);
  return out;
}

std::vector<Diagnostic> lint_file(const std::optional<std::filesystem::path>& path, const syntax::SyntaxNode& root,
                                  const semantic::SemanticModel& model, const RuleSet& rules,
                                  const LibraryContext& library,
                                  std::optional<std::span<const IncludeProblem>> include_problems,
                                  const env::ProjectScope* scripts, std::optional<std::string_view> source,
                                  const FileModuleUses* module_uses) {
  bool hosted = scripts && path && env::path_in_project_scope(*scripts, *path);
  LintContext context(
      {path, root, model, rules, library, include_problems, hosted ? scripts : nullptr, source, module_uses},
      scan_suppressions(root, source));
  return run_rules(rules, context);
}

}  // namespace quelm::linter
