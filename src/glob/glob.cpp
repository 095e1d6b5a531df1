/*
 * Compiles pattern text with the glob syntax and keeps the resulting program, which both queries
 * hand to the shared matcher; a compile error is passed on to the caller.
 */
#include "glob/glob.hpp"

#include "glob/compile.hpp"
#include "glob/match.hpp"

namespace quelm::glob {

Result<Glob> Glob::compile(std::string_view pattern) {
  auto program = compile_pattern(pattern, PatternSyntax::Glob);
  if (!program) return std::unexpected(std::move(program.error()));
  return Glob(std::move(*program));
}

bool Glob::matches(std::string_view path) const { return program_matches(program_, path); }

bool Glob::may_match_below(std::string_view folder) const { return program_may_match_below(program_, folder); }

}  // namespace quelm::glob
