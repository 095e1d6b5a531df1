#pragma once
// The on-disk cache of package summaries, so that a package that cannot
// have changed (installed by tree hash, or a standard library of one
// installation) is decoded instead of parsed again:
//
//   ROOT/v6-VERSION/PACKAGE/KEY.summary
//
// where ROOT is the cache root, VERSION the program's and KEY the tree hash
// (or the standard libraries' key). A new format number or program version
// starts an empty folder beside the old ones. The cache is advisory: every
// failure to find, read, decode or write a file is a miss or a skipped write,
// never reported. Writers publish through a temporary file renamed into
// place, so readers, which take no lock, see no file, an old complete one or
// a new complete one.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "semantic/summary_includes.hpp"

namespace quelm::env {

// QUELM_CACHE_HOME (when not empty) joined with "index"; else
// $XDG_CACHE_HOME (when not empty) or the home folder's ".cache", joined with
// "quelm/index"; none when there is no home folder either.
std::optional<std::filesystem::path> library_cache_dir();

// "v6-" and the program's version.
std::string versioned_cache_dir_name();

// `root` joined with versioned_cache_dir_name().
std::filesystem::path versioned_cache_dir(const std::filesystem::path& root);

// The file of (package, key) under the versioned folder; none when either is
// not a plain file name (empty, "." or "..", or holding "/", ":" or NUL).
std::optional<std::filesystem::path> cache_file_path(const std::filesystem::path& versioned_dir,
                                                     std::string_view package, std::string_view key);

// Stores the summary under (package, key); failures are swallowed.
void write_cache_file(const std::filesystem::path& versioned_dir, std::string_view package, std::string_view key,
                      const semantic::PackageSummary& summary);

// The summary stored under (package, key) when its file is a regular file
// that decodes whole with this format number and program version.
std::optional<semantic::PackageSummary> read_cache_file(const std::filesystem::path& versioned_dir,
                                                        std::string_view package, std::string_view key);

// read_cache_file in two steps: the bytes of the regular file, then the
// summary they hold when they decode with this format and version.
std::optional<std::string> read_cache_bytes(const std::filesystem::path& versioned_dir, std::string_view package,
                                            std::string_view key);
std::optional<semantic::PackageSummary> summary_from_cache_bytes(std::string_view bytes);

}  // namespace quelm::env
