#pragma once
// Path arguments that are glob patterns, such as "src/**/*.jl".

#include <string_view>

namespace quelm::discovery {

// Whether the text holds one of the glob characters "*", "?", "[" or "{".
bool looks_like_glob(std::string_view text);

// The folder a glob is walked from: its leading components up to, not
// including, the first one with a glob character; "." when that is the first.
//   "src/*.jl" -> "src"   "*.jl" -> "."   "/tmp/*/x.jl" -> "/tmp"
std::string_view glob_walk_root(std::string_view pattern);

// The path without leading "." components: "./src/a.jl" -> "src/a.jl". Walk
// results and patterns are compared in this form, so that "./*.jl" matches
// what "*.jl" matches.
std::string_view without_leading_dot(std::string_view path);

}  // namespace quelm::discovery
