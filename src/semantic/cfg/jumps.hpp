#pragma once
// The syntax recognisers of the control-flow lowering: which statements jump
// and where, the label names of `@label` and `@goto`, the bodies of `catch`
// and `finally`, and the macro calls whose effect on control flow is unknown.
// Pure functions of the green tree; the label names they give are views into
// the tree's text and live as long as the tree.

#include <cstdint>
#include <optional>
#include <string_view>

#include "semantic/cfg/green_spot.hpp"
#include "syntax/kinds.hpp"
#include "tree/green.hpp"

namespace quelm::semantic {

enum class JumpKind : uint8_t {
  Goto,      // `@goto label`
  Exit,      // `return`, `throw(e)`, `rethrow()`, `error("...")`
  Break,     // `break`
  Continue,  // `continue`
};

struct Jump {
  JumpKind kind = JumpKind::Exit;
  std::string_view label;  // Goto only
  friend bool operator==(const Jump&, const Jump&) = default;
};

// The jump a statement performs. A call jumps only through a plain callee
// named exactly `throw`, `rethrow` or `error`: `Base.error("x")` and
// `exit(1)` do not.
std::optional<Jump> classify_jump(const tree::GreenNode& node);

// The jump that a `&&` or `||` guards, found at the end of a chain of right
// operands: of `x > 0 || error("bad")`, the call; of `a || b && continue`,
// the `continue`. Nothing for `x && f()` or `x + return`.
struct GuardedJump {
  GreenSpot node;
  Jump jump;
};
std::optional<GuardedJump> conditional_jump(GreenSpot binary);

// The last identifier of a macro call's name: `goto` of `@goto x` and of
// `Base.@goto x`; nothing without a name.
std::optional<std::string_view> macro_word(const tree::GreenNode& call);

// The label name of a `@label` (word "label") or `@goto` (word "goto") call:
// `done` of `@label done`, `@label(done)` and `Base.@goto done`; nothing
// when the macro's last identifier is another word or no name follows.
std::optional<std::string_view> label_argument(const tree::GreenNode& call, std::string_view word);

// The BLOCK of the node's first child of the given kind (CATCH_CLAUSE or
// FINALLY_CLAUSE); absent when that child has no BLOCK or there is none.
GreenSpot clause_body_block(GreenSpot node, syntax::SyntaxKind clause);

// A `@goto` or `@label` that names its label; any other macro call, a bare
// `@label` included, may do anything to control flow.
inline bool is_label_macro(const tree::GreenNode& macro_call) {
  return label_argument(macro_call, "label") || label_argument(macro_call, "goto");
}

}  // namespace quelm::semantic
