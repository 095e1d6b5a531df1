/*
 * Keeps the packages of a Registry in ascending UUID order without duplicates: building sorts
 * them, merging inserts each new one at its place, and both lookup and merging find a UUID by
 * binary search.
 */
#include "env/registry/registry_packages.hpp"

#include <algorithm>
#include <iterator>

namespace quelm::env {

const RegistryPackage* Registry::find(const Uuid& uuid) const {
  auto found = std::ranges::lower_bound(packages, uuid, {}, &RegistryPackage::uuid);
  return found != packages.end() && found->uuid == uuid ? &*found : nullptr;
}

Registry make_registry(std::vector<RegistryPackage> packages) {
  // The sort must be stable: packages with equal UUIDs keep their given order, so overwriting
  // back() below leaves the later one.
  std::ranges::stable_sort(packages, {}, &RegistryPackage::uuid);
  Registry registry;
  registry.packages.reserve(packages.size());
  for (RegistryPackage& package : packages) {
    if (!registry.packages.empty() && registry.packages.back().uuid == package.uuid)
      registry.packages.back() = std::move(package);
    else
      registry.packages.push_back(std::move(package));
  }
  return registry;
}

namespace {

void add_versions(VersionSet& into, const VersionSet& more) {
  VersionSet joined;
  joined.reserve(into.size() + more.size());
  // Needs both sets ascending; {1.0.0, 1.2.0} and {1.1.0, 1.2.0} give 1.0.0, 1.1.0, 1.2.0, the
  // shared version once.
  std::ranges::set_union(into, more, std::back_inserter(joined));
  into = std::move(joined);
}

}  // namespace

void merge_registry(Registry& into, const Registry& registry) {
  for (const RegistryPackage& package : registry.packages) {
    auto at = std::ranges::lower_bound(into.packages, package.uuid, {}, &RegistryPackage::uuid);
    if (at == into.packages.end() || at->uuid != package.uuid)
      at = into.packages.insert(at, RegistryPackage{package.uuid, package.name, {}});
    add_versions(at->versions, package.versions);
  }
}

}  // namespace quelm::env
