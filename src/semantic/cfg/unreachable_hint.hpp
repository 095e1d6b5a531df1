#pragma once
// A test on the green tree that rules regions out before they are lowered:
// a statement is unreachable only when it follows, in a statement list the
// lowering visits, a statement that may close the flow (a jump, an `if`
// whose every arm may close, `while true`, ...). Most regions have none:
//
//   function f(x)
//       x > 0 || return 0     # a guarded jump never closes the flow
//       if x > 1
//           return 1          # last in its list
//       end
//       return 2              # last in its list
//   end

#include "tree/green.hpp"

namespace quelm::semantic {

// False when no statement of the region of `body` (the root or an owner's
// body block) can be unreachable; true when lowering must decide.
bool may_hold_unreachable(const tree::GreenNode& body);

}  // namespace quelm::semantic
