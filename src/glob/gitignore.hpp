#pragma once
// A gitignore-style matcher: pattern lines in order, asked about paths
// relative to the folder the patterns belong to. The last pattern that
// matches decides; a "!" pattern that decides keeps the path.

#include <cstdint>
#include <string_view>
#include <vector>

#include "common/result.hpp"
#include "glob/program.hpp"

namespace quelm::glob {

enum class IgnoreMatch : uint8_t { None, Ignore, Whitelist };

class Gitignore {
 public:
  // Adds one line. Comments and blank lines add nothing; a line whose glob is
  // malformed is refused with the reason and adds nothing.
  Result<void> add_line(std::string_view line);

  // Adds every line of an ignore file ("\n" or "\r\n" endings). A malformed
  // line is skipped: git never matches it either.
  void add_file_text(std::string_view text);

  bool empty() const { return patterns_.empty(); }

  // How the last matching pattern judges `path` ('/'-separated, relative to
  // the patterns' folder; a leading "./" is ignored). Folder-only patterns
  // need `is_dir`.
  IgnoreMatch match(std::string_view path, bool is_dir) const;

  // As `match`; when no pattern decides, asks about the parent folders,
  // nearest first, until one is decided: "build/" decides "build/x/a.jl".
  IgnoreMatch match_or_parents(std::string_view path, bool is_dir) const;

 private:
  struct Pattern {
    Program program;
    bool negated;
    bool directory_only;
    bool anchored;
  };

  std::vector<Pattern> patterns_;
};

}  // namespace quelm::glob
