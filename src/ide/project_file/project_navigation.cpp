/*
 * Links the entries of project files and manifests to what the library index and the disk hold.
 * For a project file, a name leads to its package folder and summary, which together give the
 * entry file that both definitions and links point to. For a manifest, the written path alone
 * decides the target, without the index. Entries whose target or URI cannot be made are passed
 * over, so a result can be shorter than its input.
 */
#include "ide/project_file/project_navigation.hpp"

#include <fmt/format.h>

#include "db/library_lookups.hpp"
#include "env/environment_files.hpp"
#include "text/path.hpp"
#include "text/uri.hpp"

namespace quelm::ide {

namespace fs = std::filesystem;

std::optional<env::DependencyEntry> project_entry_at(std::string_view text, uint64_t offset) {
  // Checked before the narrowing cast: 4294967296 would otherwise wrap to 0 and match an entry at
  // the start of the text.
  if (offset > UINT32_MAX) return std::nullopt;
  auto at = static_cast<uint32_t>(offset);
  for (env::DependencyEntry& entry : env::collect_project_dependency_entries(text)) {
    if (entry.key_start <= at && at <= entry.key_end) return std::move(entry);
  }
  return std::nullopt;
}

std::string_view dependency_source_label(db::DependencyKind kind) {
  switch (kind) {
    case db::DependencyKind::Registered: return "Registered package";
    case db::DependencyKind::Development: return "Development dependency";
    case db::DependencyKind::StandardLibrary: return "Standard library";
  }
  // Reached only by a value outside the enumerators, since the switch returns for each of them.
  return "Registered package";
}

std::optional<std::string> dependency_hover_markdown(std::string_view name, const db::DbSnapshot& snapshot) {
  std::optional<db::DependencyInfo> dep = db::library_dep(snapshot, name);
  std::optional<fs::path> root = db::library_package_root(snapshot, name);
  // Either fact is enough for a hover: a folder without dependency information shows just the name
  // and the path, and a dependency without a folder drops the path line.
  if (!dep && !root) return std::nullopt;
  std::string out = fmt::format("**{}**", name);
  if (dep && dep->version) fmt::format_to(std::back_inserter(out), " v{}", *dep->version);
  if (dep) fmt::format_to(std::back_inserter(out), "\n\n{}", dependency_source_label(dep->kind));
  if (root) fmt::format_to(std::back_inserter(out), "\n\n`{}`", text::normalize_path(*root).string());
  return out;
}

std::optional<DefinitionTarget> dependency_entry_location(const db::DbSnapshot& snapshot, std::string_view name) {
  std::optional<fs::path> root = db::library_package_root(snapshot, name);
  if (!root) return std::nullopt;
  std::shared_ptr<const semantic::PackageSummary> package = db::library_package(snapshot, name);
  if (!package) return std::nullopt;
  const semantic::SourceLocation& location = package->root.location;
  // The summary's path is joined to the package folder, so a location of src/Bar.jl under /w/Bar
  // becomes /w/Bar/src/Bar.jl.
  return DefinitionTarget{text::normalize_path(*root / location.path), location.start, location.end};
}

std::vector<ProjectLink> project_dependency_links(std::span<const env::DependencyEntry> entries,
                                                  const db::DbSnapshot& snapshot) {
  std::vector<ProjectLink> links;
  for (const env::DependencyEntry& entry : entries) {
    std::optional<DefinitionTarget> target = dependency_entry_location(snapshot, entry.name);
    if (!target) continue;
    std::optional<text::Uri> uri = text::path_to_file_uri(target->path);
    if (!uri) continue;
    links.push_back({entry.key_start, entry.key_end, uri->text()});
  }
  return links;
}

std::vector<ProjectLink> manifest_path_links(std::span<const env::ManifestPathEntry> entries,
                                             const fs::path& manifest_dir) {
  std::vector<ProjectLink> links;
  for (const env::ManifestPathEntry& entry : entries) {
    // An empty path would join to the manifest's own folder and link there.
    if (entry.path.empty()) continue;
    fs::path written(entry.path);
    // With the manifest in /w/App, a written "../Bar" normalizes to /w/Bar; an absolute path
    // ignores the manifest's folder.
    fs::path dir = text::normalize_path(written.is_absolute() ? written : manifest_dir / written);
    fs::path target = env::find_project_file(dir).value_or(dir);
    std::optional<text::Uri> uri = text::path_to_file_uri(target);
    if (!uri) continue;
    links.push_back({entry.start, entry.end, uri->text()});
  }
  return links;
}

}  // namespace quelm::ide
