/*
 * Keeps the throw out of line, so `require` inlines only a test and a call.
 */
#include "common/invariant.hpp"

namespace quelm {

void invariant_failed(const std::string& message) { throw InvariantError(message); }

}  // namespace quelm
