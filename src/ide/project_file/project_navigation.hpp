#pragma once
// Navigation in the environment files the client has open: in a
// `Project.toml` each dependency entry hovers with what the library index
// knows of the package, jumps to the package's entry file and links to it;
// in a manifest each `path` value links to the project file of its folder.
//
//   [deps]
//   Bar = "..."        hover "**Bar** v0.1.0\n\nDevelopment dependency\n\n`/w/Bar`"
//                      definition and link: /w/Bar/src/Bar.jl
//   path = "../Bar"    (manifest) link: /w/Bar/Project.toml
//
// Everything reads the job's text and the snapshot's library index; nothing
// fails on user input: a text that does not read gives no entries.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "db/database.hpp"
#include "db/library_inputs.hpp"
#include "env/project_entries.hpp"
#include "ide/definition/definition_targets.hpp"
#include "text/line_index.hpp"

namespace quelm::ide {

// The dependency entry whose key holds `offset`, both ends inclusive; none
// on a value, a header or any other key, and for offsets of 2^32 and above.
std::optional<env::DependencyEntry> project_entry_at(std::string_view text, uint64_t offset);

// The label of a dependency's source kind, as hovers show it.
std::string_view dependency_source_label(db::DependencyKind kind);

// The package's name in bold, its installed version, its source kind and
// its folder; none when the library index knows neither its dependency nor
// its folder.
std::optional<std::string> dependency_hover_markdown(std::string_view name, const db::DbSnapshot& snapshot);

// The package's root module in its entry file; none without both its folder
// and its summary.
std::optional<DefinitionTarget> dependency_entry_location(const db::DbSnapshot& snapshot, std::string_view name);

struct ProjectLink {
  uint32_t start = 0;
  uint32_t end = 0;
  std::string target;
  friend bool operator==(const ProjectLink&, const ProjectLink&) = default;
};

// One link per entry with a location, over the entry's key.
std::vector<ProjectLink> project_dependency_links(std::span<const env::DependencyEntry> entries,
                                                  const db::DbSnapshot& snapshot);

// One link per non-empty path, over its value, to the project file of the
// folder it names (or the folder itself when it has none). `manifest_dir`
// is where relative paths start.
std::vector<ProjectLink> manifest_path_links(std::span<const env::ManifestPathEntry> entries,
                                             const std::filesystem::path& manifest_dir);

}  // namespace quelm::ide
