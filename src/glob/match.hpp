#pragma once
// Runs a compiled Program over a whole text.

#include <string_view>

#include "glob/program.hpp"

namespace quelm::glob {

// Whether the program matches all of `text`. Costs at most (units of text) x
// (instructions) steps; allocates nothing once the thread has matched a
// program of this size before.
bool program_matches(const Program& program, std::string_view text);

// Whether some path below `folder` ("src" for "src/...") could match, so that
// a walk can skip folders that cannot hold a match: "src/*.jl" needs nothing
// below "src/x".
bool program_may_match_below(const Program& program, std::string_view folder);

}  // namespace quelm::glob
