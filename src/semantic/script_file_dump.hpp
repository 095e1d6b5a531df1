#pragma once
// A file model as text, one line each, for the dump tool and for tests:
// the events in order, then each module's names, then the flag.
//
//   include sub/a.jl -> /proj/src/sub/a.jl in -
//   using Parent dots 2 in M
//   definition M f
//   incomplete no
//
// A literal is shown escaped (display_escaped), a missing target and the
// top-level module path as `-`.

#include <string>

#include "semantic/script_file.hpp"

namespace quelm::semantic {

std::string script_event_line(const ScriptEvent& event);

// Every line, each ending in "\n".
std::string dump_script_file(const ScriptFile& script);

}  // namespace quelm::semantic
