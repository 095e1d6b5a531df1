// Flags a keyword passed twice at one call site, which Julia rejects at
// lowering. Keywords before and after the `;` share one namespace, and a
// bare name after it passes itself:
//
//   h(; a, a = 1)   # the second `a` reported

#include <algorithm>
#include <array>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include <fmt/format.h>

#include "linter/lint_context.hpp"
#include "linter/rule.hpp"
#include "linter/rules/call_arguments.hpp"
#include "linter/rules/call_patterns.hpp"
#include "syntax/accessors.hpp"

namespace quelm::linter::rules {
namespace {

using syntax::SyntaxKind;
using syntax::SyntaxNode;

constexpr std::string_view ID = "duplicate-keyword-argument";

constexpr std::array KINDS = {SyntaxKind::CALL_EXPR};

constexpr std::array EXAMPLES = {
    RuleExample{"`label` is supplied twice in one call:", "plot(xs, ys, label = \"before\", label = \"after\")\n"},
};

// Whether the argument list may pass two keywords: keyword arguments before
// the `;` and every part after it (`f(; a, b = 1)`) count. Read on the
// immutable tree, since nearly every call passes fewer and is rejected
// without making a node handle.
bool may_pass_two_keywords(const SyntaxNode& call) {
  for (const tree::GreenElementRef child : call.green().children()) {
    const tree::GreenNode* list = child->as_node();
    if (list == nullptr || syntax::syntax_kind_from_raw(list->kind) != SyntaxKind::ARG_LIST) continue;
    int keywords = 0;
    for (const tree::GreenElementRef part : list->children()) {
      const tree::GreenNode* node = part->as_node();
      if (node == nullptr) continue;
      SyntaxKind kind = syntax::syntax_kind_from_raw(node->kind);
      if (kind == SyntaxKind::KEYWORD_ARG) ++keywords;
      if (kind != SyntaxKind::PARAMETERS) continue;
      for (const tree::GreenElementRef after : node->children()) keywords += after->is_token ? 0 : 1;
    }
    return keywords >= 2;
  }
  return false;
}

class DuplicateKeywordArgument final : public Rule {
 public:
  std::string_view id() const override { return ID; }
  Severity default_severity() const override { return Severity::Error; }
  std::string_view description() const override {
    return "Flag the same keyword argument supplied more than once at a call site. Julia rejects such a call at "
           "lowering (`keyword argument \"a\" repeated in call to \"h\"`), so it parses but cannot run. Keywords "
           "before and after the `;` share one namespace, and the `;`-block shorthand `h(; a)` counts as passing "
           "`a`. A keyword splat (`h(; kw...)`) names nothing the rule can read, so it neither triggers the finding "
           "nor silences it for the keywords written out. Calls inside quoted code or a macro call are exempt, "
           "since neither is lowered as written.";
  }
  std::span<const RuleExample> examples() const override { return EXAMPLES; }
  std::span<const SyntaxKind> node_kinds() const override { return KINDS; }

  void check_node(const syntax::SyntaxElement& element, const LintContext& context, Diagnostics& out) const override {
    if (!element.is_node()) return;
    const SyntaxNode& call = element.as_node();
    if (!may_pass_two_keywords(call)) return;
    // A repeated parameter in a method head is duplicate-argument's finding.
    if (is_definition_signature(call)) return;
    CallArguments arguments = collect_call_arguments(call, syntax::child_arg_list(call));
    if (arguments.keywords.size() < 2) return;
    std::vector<std::string_view> seen;
    // Whether the call lies in macro-call or quoted code is asked only once a
    // keyword repeats, as the answer needs every such range of the file.
    std::optional<bool> exempt;
    for (const KeywordArgument& keyword : arguments.keywords) {
      std::string_view name = keyword.name.text();
      if (std::ranges::find(seen, name) == seen.end()) {
        seen.push_back(name);
        continue;
      }
      if (!exempt) exempt = range_lists_cover(context.dynamic_code(), call.range().start, call.range().end);
      if (*exempt) return;
      syntax::TextRange at = keyword.name.range();
      out.push_back(
          Diagnostic::make(ID, at.start, at.end, fmt::format("keyword argument `{}` is passed more than once", name)));
    }
  }
};

}  // namespace

std::unique_ptr<const Rule> duplicate_keyword_argument_rule() { return std::make_unique<DuplicateKeywordArgument>(); }

}  // namespace quelm::linter::rules
