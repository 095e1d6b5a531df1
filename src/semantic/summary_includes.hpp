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
#include <span>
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
  // The `.jl` regular files anywhere below the folder, sorted; none when
  // it cannot be listed.
  virtual std::vector<std::filesystem::path> julia_files_below(const std::filesystem::path&) const { return {}; }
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
  // The walked files that no static include reaches, taken in for a
  // computed include (relative to the root, sorted), and the modules whose
  // files are not all known (see PackageSummary).
  std::vector<std::filesystem::path> computed_files = {};
  std::vector<std::vector<std::string>> dynamic_modules = {};
};

// One harvested package: its root module named as the package, and what the
// walk of its files met. Plain data, built once and shared read-only.
struct PackageSummary {
  std::string package;
  ModuleSummary root;
  std::vector<std::filesystem::path> files;
  std::map<std::filesystem::path, std::vector<std::string>> includes;
  std::vector<HarvestIssue> issues;
  // Files below `src/` that no static include reaches, in a package whose
  // files hold a computed include (`for f in fs include(f) end`): taken to
  // be what it includes, in its module (relative to the root, sorted).
  std::vector<std::filesystem::path> computed_files = {};
  // The modules (below the root module; {} for the root) that a computed
  // include adds files to: their names, and those of modules inside them,
  // are not all known. Sorted, each once.
  std::vector<std::vector<std::string>> dynamic_modules = {};
  // The package's extensions (`ext/NAME.jl`, `ext/NAME/NAME.jl`), each the
  // module of its entry file with what that file includes, named as the
  // extension, locations relative to the package's root: modules of the
  // package's family that add methods to its functions. In entry order.
  std::vector<ModuleSummary> extensions = {};
  friend bool operator==(const PackageSummary&, const PackageSummary&) = default;
};

// Whether the package reaches the file (relative to the package's root)
// only through a computed include.
bool reached_by_computed_include(const PackageSummary& package, const std::filesystem::path& relative);

// Whether the names of the module at the path (below the root module) are
// not all known: it, or a module around it, gains files through a computed
// include.
bool module_namespace_incomplete(const PackageSummary& package, std::span<const std::string> module_path);

// Walks the entry file's text into `summary`, following its includes. The
// first top-level `module` (in the entry file or at the top level of a file
// it includes) named as `summary` is the summary itself; every other module
// becomes a sub-module. Locations hold paths relative to `root` for files
// under it, other paths as they are.
//
// With `computed_below` (a package's `src/`), when some walked file holds a
// computed include, every `.jl` file below that folder that the walk did not
// reach is walked too, into the module of the computed includes when they
// are plain calls of one module, else into the root module.
IncludeWalk summarize_with_includes(ModuleSummary& summary, const std::filesystem::path& root,
                                    const std::filesystem::path& entry, std::string_view entry_text,
                                    const IncludeFiles& files,
                                    const std::optional<std::filesystem::path>& computed_below = std::nullopt);

}  // namespace quelm::semantic
