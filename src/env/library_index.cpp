#include "env/library_index.hpp"

#include <fmt/format.h>

namespace quelm::env {

const semantic::PackageSummary* library_package(const PackageMap& packages, std::string_view name) {
  auto found = packages.find(name);
  return found == packages.end() ? nullptr : found->second.get();
}

namespace {

std::unordered_set<std::string_view> exported_names(const semantic::PackageSummary* package) {
  std::unordered_set<std::string_view> names;
  if (!package) return names;
  names.reserve(package->root.names.size());
  for (const semantic::NameEntry& entry : package->root.names) {
    if (!entry.public_only) names.insert(entry.name);
  }
  return names;
}

}  // namespace

PackageMapLookup::PackageMapLookup(const PackageMap& packages)
    : packages_(packages),
      base_exports_(exported_names(library_package(packages, "Base"))),
      core_exports_(exported_names(library_package(packages, "Core"))) {}

bool PackageMapLookup::package_exports(std::string_view package, std::string_view key) const {
  if (package == "Base") return base_exports_.contains(key);
  if (package == "Core") return core_exports_.contains(key);
  return LibraryLookup::package_exports(package, key);
}

const semantic::ModuleSummary* PackageMapLookup::find_package(std::string_view name) const {
  const semantic::PackageSummary* package = library_package(packages_, name);
  return package ? &package->root : nullptr;
}

std::span<const semantic::ModuleSummary> PackageMapLookup::package_extensions(std::string_view name) const {
  const semantic::PackageSummary* package = library_package(packages_, name);
  return package ? std::span<const semantic::ModuleSummary>(package->extensions) : std::span<const semantic::ModuleSummary>();
}

LibraryIndex build_base_index() {
  LibraryIndex index;
  index.packages = init_base_exports();
  return index;
}

std::string format_julia_version(const julia_version::JuliaVersion& version) {
  return fmt::format("{}.{}.{}", version.major, version.minor, version.patch);
}

}  // namespace quelm::env
