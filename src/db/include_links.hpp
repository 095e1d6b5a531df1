#pragma once
// Who includes whom among the files the workspace knows: the files of the
// workspace packages and every Julia file below the workspace roots. An
// included file runs in the modules of the files that include it, so the
// command line's lint of a folder judges each file together with them; the
// server finds them here, wherever they lie below a root.
//
//   perf/runbenchmarks.jl: include("bench_utils.jl"); include("vgg.jl")
//   -> includes: runbenchmarks.jl [bench_utils.jl, vgg.jl]
//      included_by: vgg.jl [runbenchmarks.jl]
//
// Every path is normalised. A file's include calls are read only when its
// text holds "include" at all.

#include <filesystem>
#include <map>
#include <memory>
#include <vector>

#include "db/database.hpp"
#include "semantic/include_calls.hpp"

namespace quelm::db {

using IncludeLiterals = std::vector<semantic::IncludeLiteral>;
// The normalised targets of a file's include calls, in call order.
using IncludeTargets = std::vector<std::filesystem::path>;

struct IncludeLinks {
  std::map<std::filesystem::path, SourceFile> files;  // the listed files by path
  std::map<std::filesystem::path, IncludeTargets> includes;
  std::map<std::filesystem::path, std::vector<std::filesystem::path>> included_by;  // in path order of the includers
  friend bool operator==(const IncludeLinks&, const IncludeLinks&) = default;
};

// The file's include calls with their positions (empty without "include"
// in its text).
std::shared_ptr<const IncludeLiterals> include_literals(const DbSnapshot& db, SourceFile file);
std::shared_ptr<const IncludeTargets> include_targets(const DbSnapshot& db, SourceFile file);
std::shared_ptr<const IncludeLinks> include_links(const DbSnapshot& db);

// The paths joined to `path` by include calls, either way and transitively,
// `path` (normalised) first, then in the order met.
std::vector<std::filesystem::path> include_component(const IncludeLinks& links, const std::filesystem::path& path);

}  // namespace quelm::db
