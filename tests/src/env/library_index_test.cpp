/*
 * Checks the library index and its lookups on summaries made in memory, with no Julia files on
 * disk. One group looks at how an index is put together, from the built-in summaries or from a
 * list of base summaries. The other wraps a PackageMap in a PackageMapLookup and asks it for
 * packages and exported names. A last test pins the text forms of identifiers and Julia versions.
 */
#include "env/library_index.hpp"

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "env/uuid.hpp"

namespace quelm::env {
namespace {

// Makes a new object on each call, so two summaries of the same name have equal content but
// different pointers. The tests use that to tell which one was kept.
std::shared_ptr<const semantic::PackageSummary> summary_named(const char* name) {
  auto summary = std::make_shared<semantic::PackageSummary>();
  summary->package = name;
  summary->root.name = name;
  return summary;
}

TEST(LibraryIndex, BaseIndexWithoutInstallationHoldsTheBuiltInSummariesOnly) {
  LibraryIndex index = build_base_index();
  const PackageMap& builtin = init_base_exports();
  // Stops the test on a wrong count; with exactly two entries, the two lookups below cover the
  // whole map.
  ASSERT_EQ(index.packages.size(), 2u);
  // Shared with the process-wide map, not copied.
  EXPECT_EQ(index.packages.at("Base"), builtin.at("Base"));
  EXPECT_EQ(index.packages.at("Core"), builtin.at("Core"));
  EXPECT_TRUE(index.roots.empty());
  EXPECT_TRUE(index.workspaces.empty());
  EXPECT_TRUE(index.deps.empty());
  EXPECT_TRUE(index.declared_deps.empty());
  EXPECT_TRUE(index.project_files.empty());
}

TEST(LibraryIndex, FromBaseSummariesInsertsInOrderLaterReplacingEarlier) {
  auto first_base = summary_named("Base");
  auto second_base = summary_named("Base");
  auto core = summary_named("Core");
  // Base comes twice, with Core between. The later one must replace both summary and root, so Base
  // ends at "/other/base" and Core keeps "/julia/base".
  LibraryIndex index = index_from_base_summaries(
      {{"Base", first_base, "/julia/base"}, {"Core", core, "/julia/base"}, {"Base", second_base, "/other/base"}});
  EXPECT_EQ(index.packages, (PackageMap{{"Base", second_base}, {"Core", core}}));
  EXPECT_EQ(index.roots, (decltype(index.roots){{"Base", "/other/base"}, {"Core", "/julia/base"}}));
  EXPECT_TRUE(index.workspaces.empty());
  EXPECT_TRUE(index.deps.empty());
}

TEST(LibraryIndex, LookupIsExactByteWise) {
  auto foo = summary_named("Foo");
  // "Foo.Bar" is one key with a dot in it, not a path from Foo to a submodule.
  PackageMap packages{{"Foo", foo}, {"Foo.Bar", summary_named("Foo.Bar")}};
  PackageMapLookup lookup(packages);
  // The two lookups differ in what they return: the whole summary here, its root module below. On
  // a miss both give a null pointer.
  EXPECT_EQ(library_package(packages, "Foo"), foo.get());
  EXPECT_EQ(lookup.find_package("Foo"), &foo->root);
  // Near misses: other case, a shorter prefix, a trailing blank, the empty name, and a prefix of
  // the dotted key.
  for (const char* miss : {"foo", "Fo", "Foo ", "", "Foo.Ba"}) {
    EXPECT_EQ(library_package(packages, miss), nullptr) << miss;
    EXPECT_EQ(lookup.find_package(miss), nullptr) << miss;
  }
}

// The index kept for Base and Core answers as the scan of the summary does:
// exported names only, `public` ones not, and other packages by the scan.
TEST(LibraryIndex, ExportIndexAgreesWithTheSummaries) {
  // The flag in each entry is public_only: true marks a name that is public but not exported, such
  // as "Fix1" below.
  auto with_names = [](const char* name, std::vector<semantic::NameEntry> names) {
    auto summary = std::make_shared<semantic::PackageSummary>();
    summary->package = name;
    summary->root.name = name;
    summary->root.names = std::move(names);
    return std::shared_ptr<const semantic::PackageSummary>(summary);
  };
  PackageMap packages{
      {"Base", with_names("Base", {{"length", false, {}}, {"isnothing", false, {}}, {"Fix1", true, {}}})},
      {"Core", with_names("Core", {{"Int", false, {}}})},
      {"Foo", with_names("Foo", {{"bar", false, {}}, {"baz", true, {}}})}};
  PackageMapLookup lookup(packages);
  struct Case {
    const char* package;
    const char* name;
    bool exported;
  };
  // Int is exported by Core and length by Base, and neither may answer for the other. An unknown
  // package gives false instead of an error.
  for (const Case& c :
       {Case{"Base", "length", true}, Case{"Base", "isnothing", true}, Case{"Base", "Fix1", false},
        Case{"Base", "Int", false}, Case{"Base", "", false}, Case{"Core", "Int", true}, Case{"Core", "length", false},
        Case{"Foo", "bar", true}, Case{"Foo", "baz", false}, Case{"Missing", "bar", false}}) {
    EXPECT_EQ(lookup.package_exports(c.package, c.name), c.exported) << c.package << " " << c.name;
  }
  // The built-in table through the index, against its own entries.
  PackageMapLookup builtin(init_base_exports());
  for (const semantic::NameEntry& entry : init_base_exports().at("Base")->root.names) {
    if (!entry.public_only) {
      EXPECT_TRUE(builtin.package_exports("Base", entry.name)) << entry.name;
    }
  }
  // A fixed name guards against the loop above passing without having checked anything.
  EXPECT_TRUE(builtin.package_exports("Base", "println"));
}

TEST(TextForms, UuidAndJuliaVersion) {
  Uuid uuid{};
  // Byte i becomes 0x11 times i, so the last, 15, is 0xff and still fits. All bytes differ, so a
  // swapped byte or misplaced hyphen would show in the text.
  for (size_t i = 0; i < uuid.size(); ++i) uuid[i] = static_cast<uint8_t>(0x11 * i);
  EXPECT_EQ(format_uuid(uuid), "00112233-4455-6677-8899-aabbccddeeff");
  EXPECT_EQ(format_uuid(Uuid{}), "00000000-0000-0000-0000-000000000000");

  EXPECT_EQ(format_julia_version({1, 10, 0}), "1.10.0");
  EXPECT_EQ(format_julia_version({0, 0, 0}), "0.0.0");
  // The largest 32-bit unsigned value must not turn negative or wrap when printed.
  EXPECT_EQ(format_julia_version({4294967295u, 0, 12}), "4294967295.0.12");
}

}  // namespace
}  // namespace quelm::env
