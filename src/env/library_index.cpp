/*
 * Answers lookups of packages, their extensions and their exports from a map of package summaries.
 * PackageMapLookup builds its indexes once, in the constructor, and its methods then only read
 * them. The indexes hold views and pointers into the summaries, so the map must outlive the lookup
 * and keep its packages unchanged.
 */
#include "env/library_index.hpp"

#include <fmt/format.h>

namespace quelm::env {

const semantic::PackageSummary* library_package(const PackageMap& packages, std::string_view name) {
  auto found = packages.find(name);
  return found == packages.end() ? nullptr : found->second.get();
}

namespace {

// The set holds views of the entries' names, not copies. A null package gives an empty set, so a
// map without Base or Core simply exports nothing under that name.
std::unordered_set<std::string_view> exported_names(const semantic::PackageSummary* package) {
  std::unordered_set<std::string_view> names;
  if (!package) return names;
  names.reserve(package->root.names.size());
  for (const semantic::NameEntry& entry : package->root.names) {
    // Entries marked public_only are left out: they are public without being exported.
    if (!entry.public_only) names.insert(entry.name);
  }
  return names;
}

// The keys are views of the map's own keys, and the pointers do not own their packages.
std::unordered_map<std::string_view, const semantic::PackageSummary*> packages_by_name(const PackageMap& packages) {
  std::unordered_map<std::string_view, const semantic::PackageSummary*> by_name;
  by_name.reserve(packages.size());
  for (const auto& [name, package] : packages) by_name.emplace(name, package.get());
  return by_name;
}

// Every package's root and the modules of its extensions.
std::vector<const semantic::ModuleSummary*> module_roots(const PackageMap& packages) {
  std::vector<const semantic::ModuleSummary*> roots;
  for (const auto& [name, package] : packages) {
    // Dereferenced without a test, so the map must hold no null package.
    roots.push_back(&package->root);
    for (const semantic::ModuleSummary& extension : package->extensions) roots.push_back(&extension);
  }
  return roots;
}

}  // namespace

// Packages added to the map later do not reach these indexes; a changed map needs a new lookup.
PackageMapLookup::PackageMapLookup(const PackageMap& packages)
    : packages_(packages),
      by_name_(packages_by_name(packages)),
      facts_(module_roots(packages)),
      base_exports_(exported_names(library_package(packages, "Base"))),
      core_exports_(exported_names(library_package(packages, "Core"))) {}

const semantic::ModuleNameFacts* PackageMapLookup::module_facts(const semantic::ModuleSummary& module) const {
  return facts_.facts(module);
}

bool PackageMapLookup::package_exports(std::string_view package, std::string_view key) const {
  // Base and Core are answered from the prepared sets; other packages take the base class's
  // general path.
  if (package == "Base") return base_exports_.contains(key);
  if (package == "Core") return core_exports_.contains(key);
  return LibraryLookup::package_exports(package, key);
}

const semantic::ModuleSummary* PackageMapLookup::find_package(std::string_view name) const {
  auto found = by_name_.find(name);
  return found == by_name_.end() ? nullptr : &found->second->root;
}

std::span<const semantic::ModuleSummary> PackageMapLookup::package_extensions(std::string_view name) const {
  auto found = by_name_.find(name);
  const semantic::PackageSummary* package = found == by_name_.end() ? nullptr : found->second;
  // An unknown package and one without extensions both give an empty span.
  return package ? std::span<const semantic::ModuleSummary>(package->extensions)
                 : std::span<const semantic::ModuleSummary>();
}

LibraryIndex build_base_index() {
  LibraryIndex index;
  index.packages = init_base_exports();
  return index;
}

// Only the three numbers are written, without a leading "v": 1, 10 and 4 give "1.10.4".
std::string format_julia_version(const julia_version::JuliaVersion& version) {
  return fmt::format("{}.{}.{}", version.major, version.minor, version.patch);
}

}  // namespace quelm::env
