#pragma once
// Where each module-level name of the workspace packages is defined and
// used: per file, its occurrences grouped by symbol, and the union over all
// workspace files. Each file's occurrences come from its own model and the
// package's module summaries, never from other files' models, so an edit
// costs one file's work and the merge.
//
//   src/P.jl: module P; f() = 1; g() = f(); end
//   -> f [] plain P: def at f, use in g's body; g [] plain P: def

#include <compare>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "db/database.hpp"
#include "semantic/module_path.hpp"
#include "semantic/name.hpp"

namespace quelm::db {

// Ordered by name, module path (a shorter prefix first), kind, package.
struct WorkspaceSymbolKey {
  semantic::Name name;  // "@m" for a macro
  semantic::ModulePath module_path;
  uint8_t kind = 0;  // 0 plain, 1 macro
  std::string package;
  friend auto operator<=>(const WorkspaceSymbolKey&, const WorkspaceSymbolKey&) = default;
  friend bool operator==(const WorkspaceSymbolKey&, const WorkspaceSymbolKey&) = default;
};

struct Occurrence {
  uint32_t start = 0;
  uint32_t end = 0;
  uint8_t flag = 0;  // 1 for a definition, the reference's write flag for a use
  bool definition = false;
  friend bool operator==(const Occurrence&, const Occurrence&) = default;
};

// Each list ascending by range, no range twice.
using WorkspaceOccurrences = std::map<WorkspaceSymbolKey, std::vector<Occurrence>>;

struct WorkspaceReference {
  SourceFile file;
  uint32_t start = 0;
  uint32_t end = 0;
  uint8_t flag = 0;
  bool definition = false;
  friend bool operator==(const WorkspaceReference&, const WorkspaceReference&) = default;
};

// Within a key, in the order of the workspace files, each file's by range.
using WorkspaceReferenceIndex = std::map<WorkspaceSymbolKey, std::vector<WorkspaceReference>>;

// Empty for a file outside every workspace package.
std::shared_ptr<const WorkspaceOccurrences> file_workspace_occurrences(const DbSnapshot& db, SourceFile file);
std::shared_ptr<const WorkspaceReferenceIndex> workspace_reference_index(const DbSnapshot& db);

}  // namespace quelm::db
