/*
 * Checks which summary a package lookup yields, first on a database with no index applied and then
 * after one with its own Base is applied. Each half clones a fresh snapshot and looks through
 * that, since the index goes into the database and not into a snapshot.
 */
#include "ide/library_lookup.hpp"

#include <gtest/gtest.h>

#include "db/library_updates.hpp"
#include "env/base_exports.hpp"

namespace quelm::ide {
namespace {

TEST(LibraryLookup, TheBuiltInBaseAndCoreStandInUntilAnIndexHoldsThem) {
  db::AnalysisDatabase database;
  {
    db::DbSnapshot snapshot = database.clone("test");
    DatabaseLibraryLookup lookup(snapshot);
    ASSERT_TRUE(lookup.find_package("Base"));
    EXPECT_TRUE(lookup.find_package("Core"));
    EXPECT_FALSE(lookup.find_package("Flux"));
    EXPECT_TRUE(lookup.package_exports("Base", "println"));
    EXPECT_EQ(lookup_library_package(snapshot, "Base"), env::init_base_exports().at("Base"));
    EXPECT_EQ(lookup_library_package(snapshot, "Flux"), nullptr);
  }
  // An index of its own Base (nothing exported) wins over the built-in one;
  // a name it lacks still falls back.
  env::LibraryIndex index;
  auto own_base = std::make_shared<semantic::PackageSummary>(env::snapshot_summary("Base", "only_here\n"));
  index.packages.emplace("Base", own_base);
  db::apply_library_index(database, std::move(index));
  db::DbSnapshot snapshot = database.clone("test");
  DatabaseLibraryLookup lookup(snapshot);
  EXPECT_TRUE(lookup.package_exports("Base", "only_here"));
  EXPECT_FALSE(lookup.package_exports("Base", "println"));
  EXPECT_TRUE(lookup.package_exports("Core", "Int"));
  // Compares pointers, so the lookup has to hand back the very summary put into the index, not an
  // equal copy.
  EXPECT_EQ(lookup_library_package(snapshot, "Base"), own_base);
}

}  // namespace
}  // namespace quelm::ide
