#pragma once
// The library that name resolution sees in the server: the packages of the
// stored library index, and before any index exists (or for a name it
// lacks) the built-in Base and Core, so that the server knows what
// `quelm lint` knows even in a file opened alone.

#include <memory>
#include <string_view>

#include "db/database.hpp"
#include "db/library_inputs.hpp"
#include "semantic/library_lookup.hpp"

namespace quelm::ide {

class DatabaseLibraryLookup final : public semantic::LibraryLookup {
 public:
  // Takes the stored packages once: the lookup holds no database handle, so
  // keeping it never delays a write.
  explicit DatabaseLibraryLookup(const db::DbSnapshot& snapshot);
  // The built-in Base and Core alone.
  DatabaseLibraryLookup() = default;

  const semantic::ModuleSummary* find_package(std::string_view name) const override;
  bool package_exports(std::string_view package, std::string_view key) const override;
  std::span<const semantic::ModuleSummary> package_extensions(std::string_view name) const override;
  const semantic::ModuleNameFacts* module_facts(const semantic::ModuleSummary& module) const override;
  // The stored lookup's, when this one answers as it does (the stored index
  // has Base and Core, which alone the built-in ones could add).
  semantic::OriginMemo* origin_memo() const override;

 private:
  const semantic::LibraryLookup& lookup_for(std::string_view package) const;

  std::shared_ptr<const db::LibraryPackages> stored_;
};

// The snapshot's lookup for a read job. A snapshot already cancelled gives
// the built-in Base and Core alone, or, for a job that runs again after a
// cancellation, ends the run (query::Cancelled goes on).
DatabaseLibraryLookup job_library_lookup(const db::DbSnapshot& snapshot, bool rerun_when_cancelled = false);

// The summary of the package of exactly that name: the stored index's, else
// the built-in one (Base, Core), else null.
std::shared_ptr<const semantic::PackageSummary> lookup_library_package(const db::DbSnapshot& snapshot,
                                                                       std::string_view name);

}  // namespace quelm::ide
