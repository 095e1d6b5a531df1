// Flags `local const`, in either order: Julia has no such construct, and
// lowering always fails with "expected assignment after `const`", at top
// level and inside a function alike.
//
//   local const LIMIT = 10   # reported
//   const local LIMIT = 10   # reported

#include <array>
#include <memory>

#include "linter/lint_context.hpp"
#include "linter/rule.hpp"
#include "linter/rules/core/const_declaration.hpp"

namespace quelm::linter::rules {
namespace {

using syntax::SyntaxKind;
using syntax::SyntaxNode;

constexpr std::string_view ID = "local-const";

constexpr std::array EXAMPLES = {
    RuleExample{"`local` and `const` cannot be combined:", "local const LIMIT = 10\n"},
    RuleExample{"The other order is the same construct, and a function body is no different from the top level:",
                "function scale(x)\n    const local factor = 2\n    factor * x\nend\n"},
};

// Syntax alone decides the verdict: check_node ignores its context, so the rule needs no resolved
// names and keeps no state between nodes.
class LocalConst final : public Rule {
 public:
  // The same constant goes into Diagnostic::make, which keeps a finding's id equal to the rule's.
  std::string_view id() const override { return ID; }
  Severity default_severity() const override { return Severity::Error; }
  std::string_view description() const override {
    return "Flag a `const` declaration carrying a `local` modifier, in either order. Julia has no `local const` "
           "construct: the code parses but always fails at lowering with \"expected assignment after `const`\", "
           "everywhere — the file top level, a `module` or `struct` body, a loop or `let`, and inside a function "
           "alike. Write `local z = 1` for a local binding or `const z = 1` for a constant. A declaration inside "
           "quoted code or a macro argument is left alone, since it may never be lowered as written.";
  }
  std::span<const RuleExample> examples() const override { return EXAMPLES; }
  std::span<const SyntaxKind> node_kinds() const override { return const_statement_kinds(); }

  void check_node(const syntax::SyntaxElement& element, const LintContext& /*context*/,
                  Diagnostics& out) const override {
    // An element can also be a token, so this test has to come before as_node.
    if (!element.is_node()) return;
    ConstDeclaration found = const_modifier(element.as_node());
    // One comparison serves both orders, because const_modifier hands back the modifier together
    // with the declaration. Any other modifier, such as the `global` in `global const N = 1`, ends
    // the check here. is_shielded runs second, so its argument is a declaration already known to
    // carry `local`.
    if (found.modifier != SyntaxKind::LOCAL_STMT || is_shielded(found.declaration)) return;
    // The reported range is the whole of found.declaration, not just the `local` keyword.
    out.push_back(Diagnostic::make(ID, found.declaration.range().start, found.declaration.range().end,
                                   "`local const` declaration is not supported"));
  }
};

}  // namespace

std::unique_ptr<const Rule> local_const_rule() { return std::make_unique<LocalConst>(); }

}  // namespace quelm::linter::rules
