#pragma once
// Reading a "[...]" class of a pattern into ranges of units.

#include <cstddef>
#include <string_view>

#include "common/result.hpp"
#include "glob/compile.hpp"
#include "glob/program.hpp"

namespace quelm::glob {

// Reads the class whose "[" is at `open` and appends it to `program.classes`
// (its ranges to `program.ranges`). Returns the offset just past its "]".
//
//   [abc]  [a-z0-9]  [!a-z] or [^a-z] (negated)  []x] ("]" first is literal)
//   [a\]]  (escaped)  [[:digit:]] (gitignore syntax only)
Result<size_t> read_char_class(std::string_view pattern, size_t open, PatternSyntax syntax, Program& program);

}  // namespace quelm::glob
