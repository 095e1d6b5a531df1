#pragma once
// How the workspace's files hang together: the include calls of one file,
// the dependencies a project file declares, the include graph of all
// workspace packages walked from each package's entry file, and the host
// module path of one file read off that graph.
//
//   src/P.jl: module P; include("a.jl"); module Q; include("b.jl"); end; end
//   -> host modules: P.jl [], a.jl [], b.jl [Q]

#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "db/database.hpp"
#include "db/library_lookups.hpp"
#include "env/library_index.hpp"
#include "semantic/include_calls.hpp"

namespace quelm::db {

using IncludeEdges = std::vector<semantic::IncludeEdge>;
// None when the project file does not parse.
using DeclaredDeps = std::optional<env::NameSet>;

struct IncludeCycle {
  std::filesystem::path from;
  std::string literal;
  std::filesystem::path to;
  friend bool operator==(const IncludeCycle&, const IncludeCycle&) = default;
};

// An include whose target is no workspace file (or that has no target).
struct UnresolvedInclude {
  std::filesystem::path from;
  std::string literal;
  friend bool operator==(const UnresolvedInclude&, const UnresolvedInclude&) = default;
};

// Every path is normalised.
struct ProjectGraph {
  std::vector<std::filesystem::path> visited_files;  // in preorder of the walk
  std::vector<IncludeCycle> cycles;
  std::vector<UnresolvedInclude> unresolved;
  std::map<std::filesystem::path, std::vector<std::filesystem::path>> includes;     // in source order
  std::map<std::filesystem::path, std::vector<std::filesystem::path>> included_by;  // in the order met
  std::map<std::filesystem::path, HostModulePath> host_modules;
  friend bool operator==(const ProjectGraph&, const ProjectGraph&) = default;
};

std::shared_ptr<const IncludeEdges> include_edges(const DbSnapshot& db, SourceFile file);
std::shared_ptr<const DeclaredDeps> project_declared_deps(const DbSnapshot& db, SourceFile file);
// Packages in name order, includes in source order, depth first: a file
// reached from several places keeps the host module of the first, and
// every inclusion of a workspace file is still listed.
std::shared_ptr<const ProjectGraph> project_graph(const DbSnapshot& db);
// Empty for a file no walk reached.
std::shared_ptr<const HostModulePath> host_module_of(const DbSnapshot& db, SourceFile file);

// The declared dependencies of the project file of the path when it is one
// of the ProjectFiles input; null otherwise, and when it does not parse.
std::shared_ptr<const env::NameSet> declared_deps_for_path(const DbSnapshot& db, const std::filesystem::path& path);

}  // namespace quelm::db
