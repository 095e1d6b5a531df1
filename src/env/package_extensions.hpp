// A package's extensions: the modules of `ext/` that Julia loads beside the
// package once its weak dependencies are loaded. Each is a module of the
// package's family, not a package of its own: it loads the package and the
// weak dependencies, and it may include further files of `ext/`.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "env/library_index.hpp"
#include "env/project_toml.hpp"
#include "semantic/summary_includes.hpp"

namespace quelm::env {

// Where a file below a package's `ext/` folder stands (`relative` to that
// folder): an extension's entry file is `NAME.jl` or `NAME/NAME.jl` for an
// entry NAME of `[extensions]` (or, without the table, for any NAME); every
// other file is a part an entry includes.
enum class ExtensionFileRole : uint8_t { Entry, Part };

ExtensionFileRole extension_file_role(const ProjectToml& parent, const std::filesystem::path& relative);

// The packages an extension of `parent` may load: the package itself, its
// `[deps]` and its `[weakdeps]`.
NameSet extension_dependencies(const ProjectToml& parent);

struct ExtensionEntry {
  std::string name;
  std::filesystem::path file;  // below `dir`
};

// The entry files of the extensions of the package in `dir`, as Julia finds
// them: for each name of `[extensions]` in order, `ext/NAME.jl`, else
// `ext/NAME/NAME.jl`, a name with neither left out; without the table (or
// without a readable record, `parent` null), every file below `ext/` that is
// an entry by its place, in path order.
std::vector<ExtensionEntry> extension_entries(const ProjectToml* parent, const std::filesystem::path& dir,
                                              const semantic::IncludeFiles& files);

}  // namespace quelm::env
