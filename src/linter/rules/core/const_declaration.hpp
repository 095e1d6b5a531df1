#pragma once
// What the three rules on misplaced `const` declarations share: the node
// kinds they inspect, the `global` or `local` modifier of a declaration, and
// the code they never judge.

#include <optional>
#include <span>

#include "syntax/kinds.hpp"
#include "syntax/syntax_tree.hpp"

namespace quelm::linter::rules {

// The one kind all three rules inspect: CONST_STMT.
std::span<const syntax::SyntaxKind> const_statement_kinds();

// A `const` declaration with its modifier, written on either side:
// `global const X = 1` is a GLOBAL_STMT around the CONST_STMT, `const global
// X = 1` a CONST_STMT holding a GLOBAL_STMT. The declaration is the outermost
// node of the two; the modifier is GLOBAL_STMT, LOCAL_STMT or absent.
struct ConstDeclaration {
  syntax::SyntaxNode declaration;
  std::optional<syntax::SyntaxKind> modifier;
};
ConstDeclaration const_modifier(const syntax::SyntaxNode& const_stmt);

// Whether some node above the given one is quoted code or a macro call, at
// any depth: such code may never be lowered as written.
bool is_shielded(const syntax::SyntaxNode& node);

}  // namespace quelm::linter::rules
