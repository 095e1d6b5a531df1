#pragma once
// A glob pattern over '/'-separated paths: case-sensitive, "*" and "?" never
// crossing a '/', "**" as a whole component crossing folders, "[...]"
// classes, "{a,b}" alternatives and "\" escapes. A glob matches a path only
// as a whole.

#include <string_view>

#include "common/result.hpp"
#include "glob/program.hpp"

namespace quelm::glob {

class Glob {
 public:
  // Refuses a malformed pattern with the reason, e.g. "unclosed character
  // class; missing ']'".
  static Result<Glob> compile(std::string_view pattern);

  bool matches(std::string_view path) const;

  // Whether a path below `folder` could match (see program_may_match_below).
  bool may_match_below(std::string_view folder) const;

 private:
  explicit Glob(Program program) : program_(std::move(program)) {}

  Program program_;
};

}  // namespace quelm::glob
