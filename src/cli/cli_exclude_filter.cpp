/*
 * Joins the exclude patterns of the configuration and of the command line into one list and
 * compiles it against a root folder and the working directory. An unknown working directory and a
 * pattern that does not compile both come back as error text.
 */
#include "cli/cli_exclude_filter.hpp"

#include <filesystem>

namespace quelm::cli {

Result<discovery::ExcludeFilter> build_cli_exclude_filter(const config::DiscoveredConfig& loaded,
                                                          std::span<const std::string> cli_excludes,
                                                          bool force_exclude) {
  std::error_code ec;
  std::filesystem::path cwd = std::filesystem::current_path(ec);
  if (ec) return failure(ec.message());
  std::vector<std::string> patterns = loaded.settings.exclude;
  patterns.insert(patterns.end(), loaded.settings.extend_exclude.begin(), loaded.settings.extend_exclude.end());
  patterns.insert(patterns.end(), cli_excludes.begin(), cli_excludes.end());
  using config::ConfigSourceKind;
  ConfigSourceKind kind = loaded.source.kind;
  // An empty root means that no configuration folder anchors the patterns; a source of another
  // kind leaves it empty even if it carries a path.
  std::filesystem::path root = kind == ConfigSourceKind::Explicit || kind == ConfigSourceKind::Project
                                   ? loaded.source.path.parent_path()
                                   : std::filesystem::path();
  auto filter = discovery::build_exclude_filter(patterns, root, cwd, force_exclude);
  if (!filter) return failure(discovery::fmt_exclude_pattern_error(filter.error()));
  return std::move(*filter);
}

}  // namespace quelm::cli
