/*
 * Builds a package summary by walking the entry file and its includes, then adds one module for
 * each extension that can be read. The public functions differ in where text comes from, the disk
 * or open documents laid over it, and pass that choice down as an IncludeFiles object.
 * harvest_from names the root module and sets its location, walk_entry fills it, and
 * harvest_extensions runs last on the finished package. Failures to read the main entry are
 * recorded as issues rather than returned.
 */
#include "env/package_harvest.hpp"

#include <string>

#include "common/result.hpp"
#include "env/disk_include_files.hpp"
#include "env/package_extensions.hpp"
#include "semantic/summarize.hpp"

namespace quelm::env {
namespace fs = std::filesystem;
using semantic::PackageSummary;

namespace {

// `path` relative to the root when it lies under it, else as it is.
fs::path relative_to_root(const fs::path& path, const fs::path& root) {
  // For root /p, /p/src/A.jl becomes src/A.jl. A path outside the root would start with "..", and
  // one with no relative form comes back empty; both keep the original path.
  fs::path relative = path.lexically_relative(root);
  if (relative.empty() || *relative.begin() == "..") return path;
  return relative;
}

void walk_entry(PackageSummary& package, const fs::path& root, const fs::path& entry,
                const std::optional<fs::path>& computed_below, const semantic::IncludeFiles& files) {
  Result<std::string> text = files.read(entry);
  if (!text) {
    std::error_code error;
    // The entry is called missing only if neither the file source nor the disk knows it. A folder
    // of that name exists, so it is reported as a failed read.
    if (!files.is_regular_file(entry) && !fs::exists(entry, error))
      package.issues.emplace_back(semantic::MissingEntry{entry});
    else
      package.issues.emplace_back(semantic::ReadFailed{entry, text.error()});
    return;
  }
  // The walk writes the modules into package.root directly, while the other findings come back in
  // its result and are moved over one by one.
  semantic::IncludeWalk walk =
      semantic::summarize_with_includes(package.root, root, entry, *text, files, computed_below);
  package.files = std::move(walk.files);
  package.includes = std::move(walk.includes);
  package.issues = std::move(walk.issues);
  package.computed_files = std::move(walk.computed_files);
  package.dynamic_modules = std::move(walk.dynamic_modules);
}

PackageSummary harvest_from(const fs::path& root, const fs::path& entry, std::string_view name,
                            const std::optional<fs::path>& computed_below, const semantic::IncludeFiles& files) {
  PackageSummary package;
  package.package = name;
  package.root.name = name;
  package.root.location.path = relative_to_root(entry, root).generic_string();
  walk_entry(package, root, entry, computed_below, files);
  semantic::add_module_self_names(package.root);
  return package;
}

// The package's project record in `dir`, read through `files` so that an
// open, unsaved `[extensions]` table counts; none when there is no
// readable record.
std::optional<ProjectToml> read_package_project(const fs::path& dir, const semantic::IncludeFiles& files) {
  // The first of the two that is a regular file decides. If it cannot be read or parsed, the
  // search ends without falling back to Project.toml.
  for (const char* name : {"JuliaProject.toml", "Project.toml"}) {
    fs::path file = dir / name;
    if (!files.is_regular_file(file)) continue;
    Result<std::string> text = files.read(file);
    if (!text) return std::nullopt;
    auto record = deserialize_project_toml(*text);
    if (!record) return std::nullopt;
    return std::move(*record);
  }
  return std::nullopt;
}

// Each extension's entry walked with its includes into a module of its own.
// What the walks meet (unreadable files, syntax errors) is the extension's
// business, not the package's: no issue is kept.
void harvest_extensions(PackageSummary& package, const fs::path& dir, const semantic::IncludeFiles& files) {
  std::optional<ProjectToml> project = read_package_project(dir, files);
  // A null record makes extension_entries go by file placement instead of by the table.
  for (ExtensionEntry& entry : extension_entries(project ? &*project : nullptr, dir, files)) {
    // Reading comes before emplace_back, so an unreadable entry leaves no empty module behind.
    Result<std::string> text = files.read(entry.file);
    if (!text) continue;
    // This reference holds only until the next emplace_back, which may move the vector's elements,
    // so it must not be kept beyond this round.
    semantic::ModuleSummary& module = package.extensions.emplace_back();
    module.name = std::move(entry.name);
    module.location.path = relative_to_root(entry.file, dir).generic_string();
    semantic::summarize_with_includes(module, dir, entry.file, *text, files);
    semantic::add_module_self_names(module);
  }
}

PackageSummary harvest_package_from(const fs::path& dir, std::string_view name, const semantic::IncludeFiles& files) {
  // Passing src as the limit for computed includes keeps them from bringing in files elsewhere in
  // the package.
  PackageSummary package = harvest_from(dir, dir / "src" / (std::string(name) + ".jl"), name, dir / "src", files);
  harvest_extensions(package, dir, files);
  return package;
}

}  // namespace

PackageSummary harvest_source_tree(const fs::path& root, const fs::path& entry, std::string_view name,
                                   const std::optional<fs::path>& computed_below) {
  return harvest_from(root, entry, name, computed_below, DiskIncludeFiles());
}

PackageSummary harvest_package(const fs::path& dir, std::string_view name) {
  return harvest_package_from(dir, name, DiskIncludeFiles());
}

PackageSummary harvest_package(const fs::path& dir, std::string_view name, const OpenTexts& texts) {
  // Without open documents the overlay has nothing to replace, so the files are read straight from
  // disk.
  if (texts.empty()) return harvest_package(dir, name);
  return harvest_package_from(dir, name, OverlayIncludeFiles(texts));
}

}  // namespace quelm::env
