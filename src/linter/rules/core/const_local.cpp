// Flags a plain `const` in a local scope: it parses, but lowering always
// fails with "unsupported `const` declaration on local variable".
//
//   function scale(x)
//       const factor = 2   # reported
//       factor * x
//   end

#include <array>
#include <memory>

#include "linter/lint_context.hpp"
#include "linter/rule.hpp"
#include "linter/rules/call_patterns.hpp"
#include "linter/rules/core/const_declaration.hpp"

namespace quelm::linter::rules {
namespace {

using syntax::SyntaxKind;
using syntax::SyntaxNode;

constexpr std::string_view ID = "const-local";

constexpr std::array EXAMPLES = {
    RuleExample{"`const` inside a function body:", "function scale(x)\n    const factor = 2\n    factor * x\nend\n"},
    RuleExample{"A `let` body is local too — the declaration belongs at top level:",
                "let\n    const limit = 10\n    limit\nend\n"},
};

// `Undecided` passes the question on to the next enclosing node, while the other two end the walk
// in `in_local_scope`.
enum class Verdict : uint8_t { Undecided, Local, Global };

// What one enclosing node says about the scope of a `const` reached through
// `from`: loop headers, `let` bindings and `do` arguments are evaluated
// outside the construct's scope, as are a comprehension's iteration ranges.
Verdict scope_verdict(const SyntaxNode& node, const SyntaxNode& from) {
  switch (node.kind()) {
    case SyntaxKind::FUNCTION_DEF:
    case SyntaxKind::MACRO_DEF:
    case SyntaxKind::ARROW_EXPR:
    case SyntaxKind::TRY_EXPR: return Verdict::Local;
    // A plain assignment opens no scope, so only the short form of a function definition settles
    // the matter here.
    case SyntaxKind::ASSIGNMENT_EXPR: return is_short_function_def(node) ? Verdict::Local : Verdict::Undecided;
    case SyntaxKind::WHILE_EXPR:
    case SyntaxKind::FOR_EXPR:
    case SyntaxKind::LET_EXPR:
    // The body is the part reached through a BLOCK. A `const` reached through the header stays
    // undecided rather than global, since a function further out can still make it local.
    case SyntaxKind::DO_EXPR: return from.kind() == SyntaxKind::BLOCK ? Verdict::Local : Verdict::Undecided;
    case SyntaxKind::COMPREHENSION:
    case SyntaxKind::BRACES_COMPREHENSION:
    case SyntaxKind::TYPED_COMPREHENSION:
    // The test runs the other way round from the one for loops: everything is local except what is
    // reached through a FOR_BINDING.
    case SyntaxKind::GENERATOR: return from.kind() == SyntaxKind::FOR_BINDING ? Verdict::Undecided : Verdict::Local;
    case SyntaxKind::STRUCT_DEF:
    // Ends the walk with a definite answer, so a function or loop around the struct or module is
    // not consulted.
    case SyntaxKind::MODULE_DEF: return Verdict::Global;
    default: return Verdict::Undecided;
  }
}

bool in_local_scope(const SyntaxNode& const_stmt) {
  SyntaxNode from = const_stmt;
  // `from` trails `node` by one step and must be updated before `node` moves up, because
  // `scope_verdict` needs the child the walk came through. For a `const` directly in a `for` body,
  // the BLOCK gives `Undecided`, then FOR_EXPR with `from` at the BLOCK gives `Local`.
  for (SyntaxNode node = const_stmt.parent(); node; from = node, node = node.parent()) {
    Verdict verdict = scope_verdict(node, from);
    if (verdict != Verdict::Undecided) return verdict == Verdict::Local;
  }
  // The root was reached without a verdict, so the declaration is at the file's top level.
  return false;
}

class ConstLocal final : public Rule {
 public:
  std::string_view id() const override { return ID; }
  Severity default_severity() const override { return Severity::Error; }
  std::string_view description() const override {
    return "Flag a `const` declaration inside a local scope — a function or macro body, a `let`, a `for`/`while` "
           "body, a `try`, a closure, or a comprehension. `const` is only meaningful at global scope (the file top "
           "level and each `module` body); anywhere else the code parses but always fails at lowering with "
           "\"unsupported `const` declaration on local variable\". A `const` field of a mutable struct is a "
           "different construct and is left alone, as is a `const` inside quoted code or a macro argument, which "
           "may never be lowered as written.";
  }
  std::span<const RuleExample> examples() const override { return EXAMPLES; }
  std::span<const SyntaxKind> node_kinds() const override { return const_statement_kinds(); }

  void check_node(const syntax::SyntaxElement& element, const LintContext& /*context*/,
                  Diagnostics& out) const override {
    if (!element.is_node()) return;
    const SyntaxNode& const_stmt = element.as_node();
    // Only a plain `const` is judged here; one with a `global` or `local` modifier is skipped in
    // whatever scope it stands.
    if (const_modifier(const_stmt).modifier) return;
    // The two walks differ in reach: the scope walk stops at the nearest verdict, while the shield
    // walk may go on to the root. A `const` in a function inside a quote is thus local, yet
    // exempt.
    if (!in_local_scope(const_stmt) || is_shielded(const_stmt)) return;
    out.push_back(Diagnostic::make(ID, const_stmt.range().start, const_stmt.range().end,
                                   "`const` declaration on a local variable"));
  }
};

}  // namespace

std::unique_ptr<const Rule> const_local_rule() { return std::make_unique<ConstLocal>(); }

}  // namespace quelm::linter::rules
