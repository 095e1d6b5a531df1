/*
 * Checks a Julia project file and turns what it finds into diagnostics with byte ranges in that
 * file. check_project parses the text, runs the checks that apply to this kind of project, each
 * appending to one shared list, and sorts the list by position at the end. The checks compare the
 * parsed text with the environment's manifest packages, installation and folders. Syntax errors
 * take a separate route through check_project_file_syntax, since check_project returns nothing for
 * text that does not parse.
 */
#include "env/project_diagnostics.hpp"

#include <algorithm>
#include <limits>
#include <set>
#include <system_error>
#include <utility>

#include <fmt/format.h>

#include "common/utf8.hpp"
#include "env/package_entry.hpp"
#include "toml/parser.hpp"

namespace quelm::env {
namespace {

namespace fs = std::filesystem;

// Offsets are cut to this limit before they are narrowed; a plain cast would wrap 4294967296 round
// to 0.
constexpr uint64_t MAX_OFFSET = std::numeric_limits<uint32_t>::max();

using Packages = std::vector<ManifestPackage>;

// A half-open pair of offsets into the text; clamped ensures that end is not below start.
struct Range {
  uint32_t start;
  uint32_t end;
};

// Reader spans are wider than ours; an end before the start becomes the start.
Range clamped(uint64_t start, uint64_t end) {
  return {static_cast<uint32_t>(std::min(start, MAX_OFFSET)),
          static_cast<uint32_t>(std::min(std::max(start, end), MAX_OFFSET))};
}

// The manifest's entries of one name, in their order; packages are sorted by
// name.
std::span<const ManifestPackage> packages_named(const Packages& packages, std::string_view name) {
  // The span points into the given packages and is valid only as long as they are unchanged.
  auto [first, last] = std::ranges::equal_range(packages, name, std::ranges::less{}, &ManifestPackage::name);
  return {first, last};
}

bool has_source(const ProjectToml& project, std::string_view name) {
  return std::ranges::any_of(project.sources, [&](const ProjectSourceEntry& entry) { return entry.key.text == name; });
}

bool names_dependency(const ProjectToml& project, std::string_view name) {
  return find_project_entry(project.deps, name) || find_project_entry(project.extras, name) ||
         find_project_entry(project.weakdeps, name);
}

// Expects project.name to be set, which check_project ensures by calling it only for packages.
void check_entry_file(std::vector<ProjectDiagnostic>& out, const Environment& environment, const ProjectToml& project) {
  std::optional<fs::path> entry = package_entry_file(environment);
  std::error_code error;
  if (!entry || fs::is_regular_file(*entry, error)) return;
  const SpannedText& name = *project.name;
  push_project_diagnostic(
      out, environment, "missing-entry-file", name.start, name.end,
      fmt::format("package `{}` has no entry file `src/{}`", name.text, utf8::lossy(entry->filename().native())));
}

// Also relies on project.name: with no compat entries there is no key to point at, so the warning
// goes to the name.
void check_julia_compat(std::vector<ProjectDiagnostic>& out, const Environment& environment,
                        const ProjectToml& project) {
  if (find_project_entry(project.compat, "julia")) return;
  const SpannedText& at = project.compat.empty() ? *project.name : project.compat.front().key;
  push_project_diagnostic(out, environment, "missing-julia-compat", at.start, at.end, "no `[compat]` bound on `julia`");
}

void check_unknown_compat(std::vector<ProjectDiagnostic>& out, const Environment& environment,
                          const ProjectToml& project) {
  for (const ProjectEntry& entry : project.compat) {
    // The key julia bounds the language itself and need not appear in any dependency table.
    if (entry.key.text == "julia" || names_dependency(project, entry.key.text)) continue;
    push_project_diagnostic(
        out, environment, "unknown-compat", entry.key.start, entry.key.end,
        fmt::format("compat entry `{}` names nothing in `[deps]`, `[extras]`, or `[weakdeps]`", entry.key.text));
  }
}

// The folders of the installation's standard libraries (no links); none when
// there is no installation or its folder cannot be listed.
std::optional<std::set<std::string, std::less<>>> installed_standard_libraries(const Environment& environment) {
  if (!environment.installation) return std::nullopt;
  std::error_code error;
  fs::directory_iterator entries(environment.installation->stdlib_dir, error);
  if (error) return std::nullopt;
  std::set<std::string, std::less<>> names;
  for (; entries != fs::directory_iterator(); entries.increment(error)) {
    if (error) break;
    // A separate error variable keeps a failed query on one entry from ending the whole listing;
    // an entry whose kind cannot be read is left out.
    std::error_code kind_error;
    std::string name = entries->path().filename().native();
    if (entries->is_directory(kind_error) && !entries->is_symlink(kind_error) && !utf8::first_invalid(name))
      names.insert(name);
  }
  return names;
}

// Whether a dependency without a bound deserves one: not when it is a
// standard library, by the manifest's last entry of the name, else by the
// installation's folders; unknown (no) without either.
class CompatNeed {
 public:
  // Keeps a reference, so the environment must outlive this object.
  explicit CompatNeed(const Environment& environment) : environment_(environment) {}

  bool needs_bound(std::string_view name) {
    std::span<const ManifestPackage> listed = packages_named(environment_.packages, name);
    if (!listed.empty()) return listed.back().source != PackageSource::StandardLibrary;
    // The flag is separate from the result because the listing may yield none; without it, a
    // folder that cannot be read would be tried again for each dependency.
    if (!listed_) {
      standard_libraries_ = installed_standard_libraries(environment_);
      listed_ = true;
    }
    // With no listing the answer is no, so an unknown installation does not cause a warning for
    // every dependency. With one, LinearAlgebra needs no bound if its folder is there.
    return standard_libraries_ && !standard_libraries_->contains(name);
  }

 private:
  const Environment& environment_;
  bool listed_ = false;
  std::optional<std::set<std::string, std::less<>>> standard_libraries_;
};

void check_missing_compat(std::vector<ProjectDiagnostic>& out, const Environment& environment,
                          const ProjectToml& project) {
  CompatNeed need(environment);
  for (const ProjectEntry& dep : project.deps) {
    const std::string& name = dep.key.text;
    // The cheap look-ups stand first, so the library folder is read only for a dependency with
    // neither a bound nor a source of its own.
    if (find_project_entry(project.compat, name) || has_source(project, name) || !need.needs_bound(name)) continue;
    push_project_diagnostic(out, environment, "missing-compat", dep.key.start, dep.key.end,
                            fmt::format("dependency `{}` has no `[compat]` bound", name));
  }
}

void check_manifest_entry(std::vector<ProjectDiagnostic>& out, const Environment& environment,
                          const ProjectEntry& dep) {
  std::span<const ManifestPackage> listed = packages_named(environment.packages, dep.key.text);
  if (listed.empty()) {
    push_project_diagnostic(
        out, environment, "missing-from-manifest", dep.key.start, dep.key.end,
        fmt::format("dependency `{}` is not in the manifest; run `Pkg.instantiate()`", dep.key.text));
    return;
  }
  // An identifier that does not parse cannot be compared, so no mismatch is claimed.
  std::optional<Uuid> uuid = parse_uuid(dep.value.text);
  if (!uuid) return;
  // A manifest may list several packages under one name, so one matching identifier is enough. The
  // message below quotes the first of them.
  if (std::ranges::any_of(listed, [&](const ManifestPackage& package) { return package.uuid == *uuid; })) return;
  push_project_diagnostic(out, environment, "uuid-mismatch", dep.value.start, dep.value.end,
                          fmt::format("UUID for `{}` disagrees with the manifest: project has `{}`, manifest has `{}`",
                                      dep.key.text, format_uuid(*uuid), format_uuid(listed.front().uuid)));
}

ProjectDiagnostic syntax_diagnostic(const fs::path& path, std::string_view text, std::string message,
                                    std::optional<toml::Span> span) {
  // Without a span the first line is marked: for "ab\ncd" that is 0 to 2. If there is no newline,
  // find returns the largest value and min picks the text's length.
  Range range = span ? clamped(span->start, span->end) : clamped(0, std::min(text.find('\n'), text.size()));
  return {path, std::move(message), "toml-syntax", range.start, range.end, Severity::Error};
}

}  // namespace

void push_project_diagnostic(std::vector<ProjectDiagnostic>& out, const Environment& environment, std::string_view code,
                             uint64_t start, uint64_t end, std::string message) {
  // A start of 10 with an end of 4 becomes the empty range 10 to 10.
  Range range = clamped(start, end);
  out.push_back({environment.project_file, std::move(message), code, range.start, range.end, Severity::Warning});
}

std::vector<ProjectDiagnostic> check_project(const Environment& environment, std::string_view text) {
  Expected<ProjectToml, EnvironmentError> project = parse_project_toml(environment.project_file, text);
  if (!project) return {};
  std::vector<ProjectDiagnostic> out;
  // A project with only a name or only an identifier is treated as a plain environment and spared
  // the package checks.
  bool is_package = project->name && project->uuid;
  if (is_package) {
    check_entry_file(out, environment, *project);
    check_julia_compat(out, environment, *project);
  }
  check_unknown_compat(out, environment, *project);
  // With no compat entries at all, check_julia_compat has already warned once, and a further
  // warning for each dependency is held back.
  if (is_package && !project->compat.empty()) check_missing_compat(out, environment, *project);
  // Without a manifest, or with an empty one, each dependency would be reported as missing from
  // it.
  if (environment.manifest_file && !environment.packages.empty())
    for (const ProjectEntry& dep : project->deps) check_manifest_entry(out, environment, dep);
  // A stable sort keeps the order of the checks for equal starts, so on one dependency key
  // missing-compat precedes missing-from-manifest.
  std::ranges::stable_sort(out, {}, &ProjectDiagnostic::start);
  return out;
}

ProjectDiagnostic toml_syntax_diagnostic(const fs::path& path, std::string_view text, const EnvironmentError& error) {
  return syntax_diagnostic(path, text, error.message, error.span);
}

ProjectDiagnostic toml_syntax_diagnostic(const fs::path& path, std::string_view text, const toml::Error& error) {
  return syntax_diagnostic(path, text, error.message, error.span);
}

std::vector<ProjectDiagnostic> check_project_file_syntax(const fs::path& path, std::string_view text) {
  std::string name = path.filename().native();
  // Project files go through the same parser as in check_project, so text it gives up on gets its
  // error here. Other names are checked as plain TOML only.
  if (name == "Project.toml" || name == "JuliaProject.toml") {
    Expected<ProjectToml, EnvironmentError> project = parse_project_toml(path, text);
    if (project) return {};
    return {toml_syntax_diagnostic(path, text, project.error())};
  }
  toml::DocumentResult document = toml::parse_document(text);
  if (document) return {};
  return {toml_syntax_diagnostic(path, text, document.error())};
}

}  // namespace quelm::env
