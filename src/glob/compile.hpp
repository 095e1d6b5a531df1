#pragma once
// Turns pattern text into a Program.
//
// Both syntaxes: "*" and "?" never match '/', "[...]" classes (negated by a
// leading "!" or "^", never matching '/'), "\" escaping the next character,
// and "**" as a whole component matching across folders ("**/x", "a/**/x",
// "a/**"); elsewhere "**" is a plain "*". Glob syntax adds "{a,b}"
// alternatives (nestable); gitignore syntax adds POSIX classes such as
// "[[:digit:]]", as git does. Compilation is linear in the pattern and does
// not recurse.

#include <string_view>

#include "common/result.hpp"
#include "glob/program.hpp"

namespace quelm::glob {

enum class PatternSyntax : uint8_t { Glob, Gitignore };

Result<Program> compile_pattern(std::string_view pattern, PatternSyntax syntax);

}  // namespace quelm::glob
