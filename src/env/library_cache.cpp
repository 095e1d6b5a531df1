/*
 * Stores encoded package summaries as files and reads them back, with cache_file_path giving
 * writers and readers the same location. A write encodes the summary, creates the package folder
 * and publishes the bytes by rename. A read fetches the bytes and accepts them only when format
 * and stamp match this program. Failures on either side end quietly as a skipped write or a miss.
 */
#include "env/library_cache.hpp"

#include <unistd.h>

#include <atomic>
#include <cstdint>

#include <fmt/format.h>

#include "common/file_io.hpp"
#include "common/system.hpp"
#include "env/cache_encoding.hpp"

namespace quelm::env {
namespace fs = std::filesystem;

namespace {

constexpr std::string_view CACHE_FILE_SUFFIX = ".summary";

// A clash with another writer's temporary file takes the next counter value;
// after this many clashes the write is given up.
constexpr int TEMPORARY_ATTEMPTS = 4;

// Both names become single path components, so a separator or a dot name would lead to another
// folder. The length 3 is explicit because a plain literal would end at its NUL.
bool is_plain_file_name(std::string_view name) {
  return !name.empty() && name != "." && name != ".." && name.find_first_of(std::string_view("/:\0", 3)) == name.npos;
}

// A variable that is set but empty counts as unset.
const char* non_empty_env(const char* name) {
  const char* value = env_value(name);
  return value && *value ? value : nullptr;
}

// Unique across the threads of the process; the process id in the name makes
// it unique across processes.
uint64_t next_temporary_number() {
  static std::atomic<uint64_t> counter{0};
  return counter.fetch_add(1);
}

// Writes `bytes` to a new temporary file beside `target` and renames it
// over `target`.
void publish(const fs::path& target, std::string_view key, std::string_view bytes) {
  for (int attempt = 0; attempt < TEMPORARY_ATTEMPTS; ++attempt) {
    // The file lies in the target's folder, so the rename stays within one directory and replaces
    // the target in one step. The ".tmp" ending keeps it from matching a cache file's name.
    fs::path temporary = target.parent_path() / fmt::format(".{}.{}.{}.tmp", key, ::getpid(), next_temporary_number());
    NewFileWrite written = write_new_file(temporary, bytes);
    // Only a clash is retried, with a fresh number; any other failure ends the write.
    if (written == NewFileWrite::Exists) continue;
    if (written == NewFileWrite::Failed) return;
    std::error_code error;
    fs::rename(temporary, target, error);
    // The old target, if any, stays; the temporary file is removed, and a failure to do so is
    // ignored.
    if (error) fs::remove(temporary, error);
    return;
  }
}

}  // namespace

std::optional<fs::path> library_cache_dir() {
  if (const char* home = non_empty_env("QUELM_CACHE_HOME")) return fs::path(home) / "index";
  fs::path known;
  if (const char* xdg = non_empty_env("XDG_CACHE_HOME")) {
    known = xdg;
  } else {
    std::string home = home_folder();
    if (home.empty()) return std::nullopt;
    known = fs::path(home) / ".cache";
  }
  return known / "quelm" / "index";
}

std::string versioned_cache_dir_name() {
  std::string_view stamp = cache_stamp();
  // The version is what follows "@" in the stamp. Without one, find gives npos, adding 1 wraps to
  // 0, and the whole stamp is used.
  return fmt::format("v{}-{}", CACHE_FORMAT, stamp.substr(stamp.find('@') + 1));
}

fs::path versioned_cache_dir(const fs::path& root) { return root / versioned_cache_dir_name(); }

std::optional<fs::path> cache_file_path(const fs::path& versioned_dir, std::string_view package, std::string_view key) {
  if (!is_plain_file_name(package) || !is_plain_file_name(key)) return std::nullopt;
  return versioned_dir / package / fmt::format("{}{}", key, CACHE_FILE_SUFFIX);
}

void write_cache_file(const fs::path& versioned_dir, std::string_view package, std::string_view key,
                      const semantic::PackageSummary& summary) {
  std::optional<fs::path> path = cache_file_path(versioned_dir, package, key);
  if (!path) return;
  // Encoding comes before the folder is made, so a summary that cannot be encoded leaves nothing
  // on disk.
  Result<std::string> bytes = encode_cache_file(summary);
  if (!bytes) return;
  std::error_code error;
  fs::create_directories(path->parent_path(), error);
  if (error) return;
  publish(*path, key, *bytes);
}

std::optional<std::string> read_cache_bytes(const fs::path& versioned_dir, std::string_view package,
                                            std::string_view key) {
  std::optional<fs::path> path = cache_file_path(versioned_dir, package, key);
  if (!path) return std::nullopt;
  Result<std::string> bytes = read_regular_file_bytes(*path);
  if (!bytes) return std::nullopt;
  return std::move(*bytes);
}

std::optional<semantic::PackageSummary> summary_from_cache_bytes(std::string_view bytes) {
  std::optional<DecodedCacheFile> decoded = decode_cache_file(bytes);
  // The bytes are checked by what they state, not by the folder they came from. That folder's name
  // holds only the part of the stamp after "@", whereas the whole stamp is compared here.
  if (!decoded || decoded->format != CACHE_FORMAT || decoded->stamp != cache_stamp()) return std::nullopt;
  return std::move(decoded->summary);
}

std::optional<semantic::PackageSummary> read_cache_file(const fs::path& versioned_dir, std::string_view package,
                                                        std::string_view key) {
  std::optional<std::string> bytes = read_cache_bytes(versioned_dir, package, key);
  return bytes ? summary_from_cache_bytes(*bytes) : std::nullopt;
}

}  // namespace quelm::env
