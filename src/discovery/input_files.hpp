#pragma once
// Input discovery: the path arguments of `format`, `lint` and `debug format`
// (Julia files, folders and glob patterns) become one sorted list of `.jl`
// files without duplicates, leaving out what the exclude patterns name.

#include <filesystem>
#include <span>
#include <vector>

#include "common/result.hpp"
#include "discovery/discovery_error.hpp"
#include "discovery/exclude_filter.hpp"

namespace quelm::discovery {

// One discovered Julia file: a named file keeps the path as given, a walked
// one is the walked folder as given joined with its path below it.
struct InputFile {
  std::filesystem::path path;
};

// Handles the arguments in order; the first error ends discovery:
// - an existing file is taken unless `--force-exclude` excludes it; it must
//   have the extension "jl" in any letter case;
// - an existing folder is walked (see glob/walker.hpp): hidden entries are
//   found, ignore files and exclude patterns honoured, links not followed;
// - a text with "*", "?", "[" or "{" is a glob, walked from its leading
//   plain components; a glob whose folder does not exist finds nothing;
// - anything else fails as a path that does not exist.
// The result is sorted component by component. A file reached under two
// spellings ("a.jl" and "./a.jl", or a link and its target) is listed once,
// under the first spelling met, so that no two jobs ever write one file.
Expected<std::vector<InputFile>, DiscoveryError> collect_input_files(std::span<const std::filesystem::path> paths,
                                                                     const ExcludeFilter& filter);

}  // namespace quelm::discovery
