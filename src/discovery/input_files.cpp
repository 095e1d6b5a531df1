/*
 * Turns path arguments into a sorted list of Julia files. Each argument is classified by its file
 * status and then taken as a named file, walked as a folder or walked as a glob; finds collect in
 * argument order, each tied to the source that produced it. The finishing step drops files found
 * twice by comparing real paths, then sorts. It moves the collected paths out, so it must come
 * last and run once.
 */
#include "discovery/input_files.hpp"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <unordered_set>

#include "common/utf8.hpp"
#include "discovery/glob_argument.hpp"
#include "discovery/julia_file_name.hpp"
#include "glob/git_config.hpp"
#include "glob/glob.hpp"
#include "glob/path_text.hpp"
#include "text/path.hpp"

namespace quelm::discovery {
namespace {

namespace fs = std::filesystem;

// The file's real path, which two spellings of one file share; its
// normalised path when it cannot be resolved.
std::string real_identity(const std::string& path) {
  // With a null buffer realpath allocates the result, which must be released with free.
  if (char* real = ::realpath(path.c_str(), nullptr)) {
    std::string result = real;
    std::free(real);
    return result;
  }
  return text::normalize_path(path).string();
}

std::string_view last_component(std::string_view path) {
  size_t slash = path.rfind('/');
  return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

DiscoveryError walk_error(fs::path path, std::string message) {
  return {DiscoveryError::Walk{std::move(path), std::move(message)}};
}

enum class PathKind { File, Folder, Other, Missing, Unreadable };

struct PathStatus {
  PathKind kind;
  int error = 0;
};

// Uses stat, which follows links, so a named link to a file counts as a file and a dangling link
// as missing.
PathStatus status_of(const std::string& path) {
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0) {
    int error = errno;
    // ENOTDIR arises when a leading component is not a folder, as in "a.jl/b" where "a.jl" is a
    // file.
    if (error == ENOENT || error == ENOTDIR) return {PathKind::Missing, error};
    return {PathKind::Unreadable, error};
  }
  if (S_ISREG(info.st_mode)) return {PathKind::File};
  if (S_ISDIR(info.st_mode)) return {PathKind::Folder};
  return {PathKind::Other};
}

class Collector {
 public:
  explicit Collector(const ExcludeFilter& filter) : filter_(filter) {}

  // What exists on disk wins over glob syntax, so an existing file called "a[1].jl" is taken as
  // that file and not read as a pattern.
  std::optional<DiscoveryError> add_argument(const fs::path& argument) {
    const std::string& text = argument.native();
    PathStatus status = status_of(text);
    switch (status.kind) {
      case PathKind::File: return add_named_file(argument);
      case PathKind::Folder: return walk(text, nullptr);
      default: break;
    }
    // Text that is not valid UTF-8 is never tried as a glob and falls through to the errors below.
    if (!utf8::first_invalid(text) && looks_like_glob(text)) return add_glob(text);
    if (status.kind == PathKind::Other) return walk_error(argument, "not a file or directory");
    if (status.kind == PathKind::Missing) return walk_error(argument, "path does not exist");
    return walk_error(argument, std::strerror(status.error));
  }

  std::vector<InputFile> finish() {
    std::vector<InputFile> files;
    files.reserve(found_.size());
    // One argument never yields a file twice: a walk follows no links.
    if (sources_.size() <= 1) {
      for (Found& found : found_) files.push_back({fs::path(std::move(found.path))});
    } else {
      // Must be computed before the loop moves the paths out of the finds.
      std::vector<std::string> identities = identities_of_found();
      std::unordered_set<std::string> seen;
      seen.reserve(found_.size());
      for (size_t i = 0; i < found_.size(); ++i)
        if (seen.insert(std::move(identities[i])).second) files.push_back({fs::path(std::move(found_[i].path))});
    }
    // Sorting comes after the duplicates are dropped, because the spelling kept depends on
    // argument order: "./a.jl" followed by "a.jl" keeps "./a.jl".
    std::sort(files.begin(), files.end(),
              [](const InputFile& a, const InputFile& b) { return text::path_less(a.path, b.path); });
    return files;
  }

 private:
  // A file as found, with the argument that found it; a walked file's path
  // below the walked folder starts at `relative_start`.
  struct Found {
    std::string path;
    // Index into the list of sources.
    uint32_t source;
    // For "src/x/a.jl" walked from "src" this is 4, the start of "x/a.jl".
    uint32_t relative_start;
  };

  struct Source {
    std::string walked_folder;  // empty for a named file
  };

  // Real paths, which two spellings of one file share. Walked entries are
  // never links, so the walked folder's real path and the path below it give
  // theirs with one lookup per walk.
  std::vector<std::string> identities_of_found() const {
    std::vector<std::string> real_folders(sources_.size());
    for (size_t i = 0; i < sources_.size(); ++i)
      if (!sources_[i].walked_folder.empty()) real_folders[i] = real_identity(sources_[i].walked_folder);
    std::vector<std::string> identities;
    identities.reserve(found_.size());
    for (const Found& found : found_) {
      const std::string& real_folder = real_folders[found.source];
      // An empty real folder marks a named file, which may itself be a link and so needs its own
      // lookup. For a walked one, a real folder "/r/src" and the tail "x/a.jl" give
      // "/r/src/x/a.jl".
      if (real_folder.empty())
        identities.push_back(real_identity(found.path));
      else
        identities.push_back(glob::join_path(real_folder, std::string_view(found.path).substr(found.relative_start)));
    }
    return identities;
  }

  std::optional<DiscoveryError> add_named_file(const fs::path& path) {
    // Exclusion is tested before the extension, so an excluded "notes.txt" is skipped silently
    // instead of ending discovery with an error.
    if (excludes_named_file(filter_, path)) return std::nullopt;
    if (!has_julia_extension(last_component(path.native()))) return DiscoveryError{DiscoveryError::NotJuliaFile{path}};
    found_.push_back({path.native(), add_source({}), 0});
    return std::nullopt;
  }

  std::optional<DiscoveryError> add_glob(const std::string& pattern) {
    auto glob = glob::Glob::compile(without_leading_dot(pattern));
    if (!glob) return DiscoveryError{DiscoveryError::InvalidGlob{pattern, std::move(glob.error())}};
    std::string root(glob_walk_root(pattern));
    // Like a shell glob, one whose folder is missing simply matches nothing.
    if (status_of(root).kind != PathKind::Folder) return std::nullopt;
    return walk(root, &*glob);
  }

  // Serves both folders and globs; a null pattern accepts every Julia file the exclude patterns
  // leave.
  std::optional<DiscoveryError> walk(const std::string& folder, const glob::Glob* pattern) {
    // Looked up at the first walk and reused for later ones, so a run with named files alone never
    // asks for the user's git settings.
    if (!walk_options_) walk_options_ = glob::WalkOptions{glob::global_excludes_file_of_user()};
    const ExcludeMatcher* matcher = filter_.matcher ? &*filter_.matcher : nullptr;
    uint32_t source = add_source(folder);
    auto keep = [matcher, pattern](const glob::WalkEntry& entry) {
      // A folder below which the glob cannot match holds nothing for us.
      if (pattern && entry.type == glob::EntryType::Directory &&
          !pattern->may_match_below(without_leading_dot(entry.path)))
        return false;
      return keep_walk_entry(matcher, entry);
    };
    auto visit = [&](const glob::WalkEntry& entry) {
      // Links and other special entries are passed over here, which the real path shortcut for
      // walked files relies on.
      if (entry.type != glob::EntryType::File) return;
      if (!has_julia_extension(last_component(entry.relative_path))) return;
      if (pattern && !pattern->matches(without_leading_dot(entry.path))) return;
      auto relative_start = static_cast<uint32_t>(entry.path.size() - entry.relative_path.size());
      found_.push_back({std::string(entry.path), source, relative_start});
    };
    auto walked = glob::walk_folder(folder, *walk_options_, keep, visit);
    if (!walked) return walk_error(folder, std::move(walked.error()));
    return std::nullopt;
  }

  // Called at most once per argument, so a single source means that a single argument contributed
  // files.
  uint32_t add_source(std::string walked_folder) {
    sources_.push_back({std::move(walked_folder)});
    return static_cast<uint32_t>(sources_.size() - 1);
  }

  // Held by reference, so the filter must outlive the collector.
  const ExcludeFilter& filter_;
  std::optional<glob::WalkOptions> walk_options_;
  std::vector<Source> sources_;
  std::vector<Found> found_;
};

}  // namespace

Expected<std::vector<InputFile>, DiscoveryError> collect_input_files(std::span<const fs::path> paths,
                                                                     const ExcludeFilter& filter) {
  // Nothing is returned from earlier arguments once a later one fails.
  Collector collector(filter);
  for (const fs::path& path : paths)
    if (std::optional<DiscoveryError> error = collector.add_argument(path)) return std::unexpected(std::move(*error));
  return collector.finish();
}

}  // namespace quelm::discovery
