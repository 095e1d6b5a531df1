/*
 * Picks the folder entry with the highest version by a single pass over the listing, leaving the
 * reading of names to the given function.
 */
#include "env/versioned_entry.hpp"

#include <system_error>

#include "common/utf8.hpp"
#include "julia_version/julia_version.hpp"

namespace quelm::env {

std::optional<std::filesystem::path> highest_versioned_entry(const std::filesystem::path& dir,
                                                             EntryVersion version_of) {
  std::error_code error;
  std::filesystem::directory_iterator entries(dir, error);
  if (error) return std::nullopt;
  std::optional<std::filesystem::path> best;
  MajorMinor best_version;
  for (; entries != std::filesystem::directory_iterator(); entries.increment(error)) {
    if (error) break;
    std::optional<MajorMinor> version = version_of(entries->path().filename().native());
    // Pairs compare as numbers, so (1, 10) beats (1, 9); only a lower version is skipped, which
    // lets a later equal one replace the best.
    if (!version || (best && *version < best_version)) continue;
    best = entries->path();
    best_version = *version;
  }
  return best;
}

std::optional<MajorMinor> v_prefixed_version(std::string_view name) {
  // The "v" must be there before `substr(1)` drops it: "v1.10" is parsed as "1.10".
  if (!name.starts_with('v') || utf8::first_invalid(name)) return std::nullopt;
  return julia_version::parse_major_minor(name.substr(1));
}

}  // namespace quelm::env
