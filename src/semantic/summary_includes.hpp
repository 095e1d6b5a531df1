#pragma once
// A module summary that follows static includes: the included file's
// definitions are recorded in the module where the `include` call stands, as
// if written there, with locations naming the included file. Files are read
// through `IncludeFiles`, so that the semantic library touches no file
// system: the package harvest gives it the disk, tests a map. Problems
// (unreadable files, dynamic includes, repeated includes, syntax errors)
// become issues and the walk goes on with what it has.

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "common/result.hpp"
#include "semantic/module_summary.hpp"

namespace quelm::semantic {

// The tags (the alternatives' indices) are part of the cache format.
struct MissingEntry {
  std::filesystem::path path;
  friend bool operator==(const MissingEntry&, const MissingEntry&) = default;
};
struct ReadFailed {
  std::filesystem::path path;
  std::string message;
  friend bool operator==(const ReadFailed&, const ReadFailed&) = default;
};
struct AlreadyIncluded {
  std::filesystem::path path;
  friend bool operator==(const AlreadyIncluded&, const AlreadyIncluded&) = default;
};
// `text` is the literal path, or the source text of the argument list of a
// dynamic include (`include(joinpath(@__DIR__, "x.jl"))`).
struct UnresolvedInclude {
  std::string text;
  std::filesystem::path including_file;
  friend bool operator==(const UnresolvedInclude&, const UnresolvedInclude&) = default;
};
struct ParseErrors {
  std::filesystem::path path;
  uint64_t count = 0;
  friend bool operator==(const ParseErrors&, const ParseErrors&) = default;
};
using HarvestIssue = std::variant<MissingEntry, ReadFailed, AlreadyIncluded, UnresolvedInclude, ParseErrors>;

// The files an include walk may read.
class IncludeFiles {
 public:
  virtual ~IncludeFiles() = default;
  // Whether the path names an existing regular file (a link to one counts;
  // a directory or a link to one does not).
  virtual bool is_regular_file(const std::filesystem::path& path) const = 0;
  // The key under which the file counts as visited: equal for two paths of
  // one file (its canonical path).
  virtual std::filesystem::path visit_key(const std::filesystem::path& path) const = 0;
  // The file's text, or the reason it cannot be read as text.
  virtual Result<std::string> read(const std::filesystem::path& path) const = 0;
};

// Deeper chains of includes than this are recorded as unresolved, so that a
// long chain of distinct files cannot exhaust the stack.
inline constexpr uint32_t MAX_INCLUDE_DEPTH = 256;

// What a walk met besides the summary.
struct IncludeWalk {
  std::vector<std::filesystem::path> files;  // every walked file, relative to the root, in visiting order
  // For each walked file, the sub-modules around the include that entered it.
  std::map<std::filesystem::path, std::vector<std::string>> includes;
  std::vector<HarvestIssue> issues;
  bool root_adopted = false;  // a top-level `module` named as the summary filled it
};

// One harvested package: its root module named as the package, and what the
// walk of its files met. Plain data, built once and shared read-only.
struct PackageSummary {
  std::string package;
  ModuleSummary root;
  std::vector<std::filesystem::path> files;
  std::map<std::filesystem::path, std::vector<std::string>> includes;
  std::vector<HarvestIssue> issues;
  friend bool operator==(const PackageSummary&, const PackageSummary&) = default;
};

// Walks the entry file's text into `summary`, following its includes. The
// first top-level `module` (in the entry file or at the top level of a file
// it includes) named as `summary` is the summary itself; every other module
// becomes a sub-module. Locations hold paths relative to `root` for files
// under it, other paths as they are.
IncludeWalk summarize_with_includes(ModuleSummary& summary, const std::filesystem::path& root,
                                    const std::filesystem::path& entry, std::string_view entry_text,
                                    const IncludeFiles& files);

}  // namespace quelm::semantic
