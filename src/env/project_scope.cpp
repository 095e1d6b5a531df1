/*
 * Turns entry points into script programs and answers whether a path belongs to them. Discovery
 * runs first, then a check that the entry points themselves were read, then one build per entry
 * point. Lookups use normalized paths, both in the discovered files and in a program's module
 * paths.
 */
#include "env/project_scope.hpp"

#include "text/path.hpp"

namespace quelm::env {
namespace fs = std::filesystem;

ProjectScope build_script_programs(std::span<const fs::path> entry_points, const ScriptFileSource& files) {
  ProjectScope scope;
  scope.programs.reserve(entry_points.size());
  for (const fs::path& entry : entry_points) {
    scope.programs.push_back(std::make_shared<const semantic::ScriptProgram>(build_script_program(entry, files)));
  }
  return scope;
}

Result<ProjectScope> check_script_entry_points(std::span<const fs::path> entry_points,
                                               const ScriptDiscovery& discovery) {
  for (const fs::path& entry : entry_points) {
    auto found = discovery.files.find(text::normalize_path(entry));
    // Only an entry point recorded without a file fails here; one the discovery holds no record of
    // goes on to the build.
    if (found != discovery.files.end() && !found->second.file) {
      return failure("cannot read script entry point {}: {}", text::display_path(entry), found->second.error);
    }
  }
  return build_script_programs(entry_points, discovery);
}

Result<ProjectScope> check_script_entry_points(std::span<const fs::path> entry_points) {
  return check_script_entry_points(entry_points, discover_script_includes(entry_points));
}

bool path_in_project_scope(const ProjectScope& scope, const fs::path& path) {
  if (scope.unrestricted) return true;
  fs::path normalized = text::normalize_path(path);
  for (const auto& program : scope.programs) {
    if (program->incomplete || program->file_module_paths.contains(normalized)) return true;
  }
  // A scope with no programs that is not unrestricted contains no path.
  return false;
}

}  // namespace quelm::env
