/*
 * Answers library lookups package by package, from the stored index when it holds the package
 * asked for and from the built-in map otherwise. The lookups by name go through lookup_for, so one
 * package is never a mix of both sources. The stored packages are taken at construction and do not
 * change afterwards; a default-built lookup has none and answers from the built-in map alone.
 */
#include "ide/library_lookup.hpp"

#include "db/library_lookups.hpp"
#include "env/base_exports.hpp"
#include "query/revision.hpp"

namespace quelm::ide {
namespace {

// Built once per process, over the built-in map, which lives to the end.
const env::PackageMapLookup& builtin_lookup() {
  static const env::PackageMapLookup lookup(env::init_base_exports());
  return lookup;
}

}  // namespace

DatabaseLibraryLookup::DatabaseLibraryLookup(const db::DbSnapshot& snapshot)
    : stored_(db::library_packages(snapshot)) {}

// A stored package hides the built-in one of the same name entirely, even for an export that only
// the built-in one has.
const semantic::LibraryLookup& DatabaseLibraryLookup::lookup_for(std::string_view package) const {
  if (stored_ && stored_->lookup().find_package(package)) return stored_->lookup();
  return builtin_lookup();
}

const semantic::ModuleSummary* DatabaseLibraryLookup::find_package(std::string_view name) const {
  return lookup_for(name).find_package(name);
}

bool DatabaseLibraryLookup::package_exports(std::string_view package, std::string_view key) const {
  return lookup_for(package).package_exports(package, key);
}

std::span<const semantic::ModuleSummary> DatabaseLibraryLookup::package_extensions(std::string_view name) const {
  return lookup_for(name).package_extensions(name);
}

// The module comes by reference rather than by package name, so the stored lookup is asked first
// and its null sends the question to the built-in one.
const semantic::ModuleNameFacts* DatabaseLibraryLookup::module_facts(const semantic::ModuleSummary& module) const {
  if (stored_) {
    if (const semantic::ModuleNameFacts* facts = stored_->lookup().module_facts(module)) return facts;
  }
  return builtin_lookup().module_facts(module);
}

semantic::OriginMemo* DatabaseLibraryLookup::origin_memo() const {
  if (!stored_) return builtin_lookup().origin_memo();
  const semantic::LibraryLookup& stored = stored_->lookup();
  // Without a stored Base or Core, answers here come from two lookups, which the stored lookup's
  // memo would not reflect, so no memo is given.
  if (!stored.find_package("Base") || !stored.find_package("Core")) return nullptr;
  return stored.origin_memo();
}

DatabaseLibraryLookup job_library_lookup(const db::DbSnapshot& snapshot, bool rerun_when_cancelled) {
  if (rerun_when_cancelled) return DatabaseLibraryLookup(snapshot);
  try {
    return DatabaseLibraryLookup(snapshot);
  } catch (const query::Cancelled&) {
    return DatabaseLibraryLookup();
  }
}

std::shared_ptr<const semantic::PackageSummary> lookup_library_package(const db::DbSnapshot& snapshot,
                                                                       std::string_view name) {
  if (auto stored = db::library_package(snapshot, name)) return stored;
  const env::PackageMap& builtin = env::init_base_exports();
  auto found = builtin.find(name);
  if (found == builtin.end()) return nullptr;
  return found->second;
}

}  // namespace quelm::ide
