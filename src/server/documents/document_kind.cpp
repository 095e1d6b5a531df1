/*
 * Sorts a path into a document kind by its file name alone, without touching the disk; the first
 * matching test wins and Julia is the fallback.
 */
#include "server/documents/document_kind.hpp"

#include <string>

#include "env/environment_files.hpp"

namespace quelm::server {
namespace fs = std::filesystem;

namespace {

// The extension after the last ".", for a name that does not start with it.
bool has_toml_extension(const std::string& name) {
  // The last dot counts: "a.b.toml" matches, "a.toml.jl" does not, and ".toml" is a bare name
  // without extension.
  size_t dot = name.rfind('.');
  if (dot == std::string::npos || dot == 0 || name == "..") return false;
  return name.compare(dot + 1, std::string::npos, "toml") == 0;
}

}  // namespace

bool is_project_file_name(const fs::path& path) {
  std::string name = path.filename().string();
  return name == "Project.toml" || name == "JuliaProject.toml";
}

DocumentKind document_kind_for_path(const std::optional<fs::path>& path) {
  if (!path) return DocumentKind::Julia;
  // Project files and manifests are tested before the general extension, since "Project.toml"
  // would also pass as other TOML.
  if (is_project_file_name(*path)) return DocumentKind::Project;
  if (env::is_manifest_file_name(*path)) return DocumentKind::Manifest;
  if (has_toml_extension(path->filename().string())) return DocumentKind::OtherToml;
  return DocumentKind::Julia;
}

}  // namespace quelm::server
