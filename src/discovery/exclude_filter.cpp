/*
 * Compiles the exclude patterns into one matcher with an absolute root, then answers two questions
 * with it: whether a file named by the user is left out, and whether a walk keeps an entry. Both
 * match the path relative to that root.
 */
#include "discovery/exclude_filter.hpp"

#include <fmt/format.h>

#include "glob/path_text.hpp"
#include "text/path.hpp"

namespace quelm::discovery {

Expected<ExcludeFilter, ExcludePatternError> build_exclude_filter(std::span<const std::string> patterns,
                                                                  const std::filesystem::path& root,
                                                                  const std::filesystem::path& working_directory,
                                                                  bool force_exclude) {
  ExcludeFilter filter;
  filter.force_exclude = force_exclude;
  if (patterns.empty()) return filter;
  ExcludeMatcher matcher;
  // An absolute root replaces the working directory in this join, and an empty one leaves it as it
  // is.
  matcher.root = text::normalize_path(working_directory / root).string();
  for (const std::string& pattern : patterns) {
    if (auto added = matcher.patterns.add_line(pattern); !added)
      return std::unexpected(ExcludePatternError{pattern, std::move(added.error())});
  }
  filter.matcher = std::move(matcher);
  return filter;
}

std::string fmt_exclude_pattern_error(const ExcludePatternError& error) {
  return fmt::format("invalid exclude pattern `{}`: {}", error.pattern, error.message);
}

bool excludes_named_file(const ExcludeFilter& filter, const std::filesystem::path& path) {
  if (!filter.force_exclude || !filter.matcher || filter.matcher->patterns.empty()) return false;
  std::string absolute = text::normalize_path(path).string();
  auto relative = glob::relative_below(absolute, filter.matcher->root);
  if (!relative) return false;
  // Parent folders are consulted because a named file was not reached through a walk that could
  // have dropped them: with the pattern "build/", "build/a.jl" is excluded through its folder.
  return filter.matcher->patterns.match_or_parents(*relative, false) == glob::IgnoreMatch::Ignore;
}

bool keep_walk_entry(const ExcludeMatcher* matcher, const glob::WalkEntry& entry) {
  if (!matcher || matcher->patterns.empty()) return true;
  auto relative = glob::relative_below(entry.absolute_path, matcher->root);
  bool is_dir = entry.type == glob::EntryType::Directory;
  // Tests the entry alone, unlike the check for named files.
  return matcher->patterns.match(relative ? *relative : entry.path, is_dir) != glob::IgnoreMatch::Ignore;
}

}  // namespace quelm::discovery
