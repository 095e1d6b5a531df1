#pragma once

#include <string_view>

namespace quelm::discovery {

// Whether a file name has the extension "jl" in any letter case: "A.JL" and
// ".hidden.jl" do; "c.jlx", "d" and ".jl" (a name that is only a dot and an
// extension has none) do not.
inline bool has_julia_extension(std::string_view file_name) {
  size_t dot = file_name.rfind('.');
  if (dot == std::string_view::npos || dot == 0 || file_name.size() - dot != 3) return false;
  char j = file_name[dot + 1];
  char l = file_name[dot + 2];
  return (j == 'j' || j == 'J') && (l == 'l' || l == 'L');
}

}  // namespace quelm::discovery
