#pragma once
// One line of a gitignore-style file, split into its glob and its flags.

#include <optional>
#include <string_view>

namespace quelm::glob {

struct IgnoreLine {
  std::string_view glob;  // without "!", the trailing "/" and a leading "/"
  bool negated;           // "!x": re-includes what an earlier line excluded
  bool directory_only;    // "x/": matches folders only
  bool anchored;          // held a '/' before its end: matches the whole relative path,
                          // else only the last component
};

// None for a comment ("#..."), a blank line or a line that is only "!" or
// "/". Trailing spaces are dropped unless escaped ("a\ "), as git does.
std::optional<IgnoreLine> parse_ignore_line(std::string_view line);

}  // namespace quelm::glob
