#pragma once
// The exclusion state of one command-line run: the `exclude`,
// `extend-exclude` and `--exclude` patterns as one gitignore-style matcher,
// and the `--force-exclude` flag.
//
// Patterns are rooted at one folder: the configuration file's folder when
// `--config` named it or the upward search found it, else the working
// directory. Every path is made absolute and then relative to that folder
// before it is matched, so a run from a subfolder, or with
// `--config ../quelm.toml`, excludes the same files as a run from the root.

#include <filesystem>
#include <optional>
#include <span>
#include <string>

#include "common/result.hpp"
#include "glob/gitignore.hpp"
#include "glob/walker.hpp"

namespace quelm::discovery {

struct ExcludeMatcher {
  std::string root;  // absolute and normalised
  glob::Gitignore patterns;
};

struct ExcludeFilter {
  std::optional<ExcludeMatcher> matcher;  // none when there are no patterns at all
  bool force_exclude = false;
};

struct ExcludePatternError {
  std::string pattern;
  std::string message;
};

// `patterns` in precedence order (later ones win, so a "!" given on the
// command line re-includes what the configuration excludes): `exclude`, then
// `extend-exclude`, then `--exclude`. An empty `root` means the working
// directory; a relative one is taken against it. The first pattern that does
// not compile ends the building.
Expected<ExcludeFilter, ExcludePatternError> build_exclude_filter(std::span<const std::string> patterns,
                                                                  const std::filesystem::path& root,
                                                                  const std::filesystem::path& working_directory,
                                                                  bool force_exclude);

// "invalid exclude pattern `{}`: {}"
std::string fmt_exclude_pattern_error(const ExcludePatternError& error);

// Whether a file named on the command line is left out: only under
// `--force-exclude`. The file, or failing that its nearest folder that a
// pattern decides, must be excluded; a file outside the root never is.
bool excludes_named_file(const ExcludeFilter& filter, const std::filesystem::path& path);

// The walk's entry filter: keeps the entry unless a pattern excludes it, as a
// folder when it is one (a symbolic link is not). An entry outside the root
// is matched by its path as the walk reports it.
bool keep_walk_entry(const ExcludeMatcher* matcher, const glob::WalkEntry& entry);

}  // namespace quelm::discovery
