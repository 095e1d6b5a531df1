#include "linter/library_context.hpp"

#include "env/base_exports.hpp"
#include "env/library_index.hpp"

namespace quelm::linter {

// Without a library index names still resolve against the built-in Base and
// Core, so that `println` is Base's and not an unknown name.
LibraryContext builtin_library_context() {
  static const auto lookup = std::make_shared<const env::PackageMapLookup>(env::init_base_exports());
  return {HostKind::Standalone, std::nullopt, lookup, nullptr};
}

const env::ProjectScope* scripts_hosting(const ProjectContext& project,
                                         const std::optional<std::filesystem::path>& path) {
  if (project.kind != ProjectContextKind::Scripts || !project.scripts || !path) return nullptr;
  return env::path_in_project_scope(*project.scripts, *path) ? project.scripts : nullptr;
}

LibraryContext library_context(const ProjectContext& project, const std::optional<std::filesystem::path>& path) {
  LibraryContext context = builtin_library_context();
  // Without a library index no package owns a file; with one, a file of the
  // script programs is still read as a part of its scripts.
  if (scripts_hosting(project, path)) {
    context.host = HostKind::Standalone;
    context.package.reset();
    context.declared_dependencies = nullptr;
  }
  return context;
}

}  // namespace quelm::linter
