#include "text/owning_package.hpp"

#include <map>
#include <vector>

#include <gtest/gtest.h>

namespace fs = std::filesystem;
using namespace quelm::text;

namespace {

// A package row whose harvested files are the given ones.
PackageRow row(std::string_view name, fs::path folder, std::map<fs::path, ModulePath> files) {
  return {name, std::move(folder), [files = std::move(files)](const fs::path& relative) -> std::optional<ModulePath> {
            auto found = files.find(relative);
            if (found == files.end()) return std::nullopt;
            return found->second;
          }};
}

}  // namespace

TEST(OwningPackage, DeepestSourceFolderWinsAndTheFileMustBeHarvested) {
  std::vector<PackageRow> packages = {
      row("A", "/w/A", {{"src/A.jl", {"A"}}, {"src/sub/x.jl", {"A", "Sub"}}, {"src/e/src/f.jl", {"A"}}}),
      row("B", "/w/A/src/vendor/B", {{"src/B.jl", {"B"}}}),
      row("C1", "/w/C", {{"src/C.jl", {"C1"}}}),
      row("C2", "/w/C/", {{"src/C.jl", {"C2"}}}),
      row("D", "/w/D", {{"src/x.jl", {"D"}}}),
      {"E", "/w/A/src/e", {}},  // no summary of its files
  };
  struct Case {
    fs::path file;
    std::optional<std::string_view> name;
    ModulePath module_path = {};
  };
  const Case cases[] = {
      {"/w/A/src/A.jl", "A", {"A"}},
      {"/w/A/src/sub/../sub/./x.jl", "A", {"A", "Sub"}},
      {"/w/A/src/vendor/B/src/B.jl", "B", {"B"}},  // under A's src too, but B's is deeper
      {"/w/C/src/C.jl", "C1", {"C1"}},             // the same folder: the first row
      {"/w/A/test/runtests.jl", std::nullopt},     // in the package, not under src
      {"/w/A/src/other.jl", std::nullopt},         // not harvested
      {"/w/D/srcs/x.jl", std::nullopt},            // "srcs" is not "src"
      {"/w/A/src/e/src/f.jl", std::nullopt},       // E is deeper and has no summary
      {"/elsewhere/x.jl", std::nullopt},
  };
  for (const Case& c : cases) {
    std::optional<OwningPackage> owner = owning_package_of_file(packages, c.file);
    ASSERT_EQ(owner.has_value(), c.name.has_value()) << c.file;
    if (!owner) continue;
    EXPECT_EQ(owner->name, *c.name);
    EXPECT_EQ(packages[owner->row].name, *c.name);
    EXPECT_EQ(owner->module_path, c.module_path);
  }
}

TEST(OwningPackage, RelativeFilesAreTakenFromTheWorkingDirectory) {
  fs::path cwd = fs::current_path();
  std::vector<PackageRow> packages = {row("P", cwd / "P", {{"src/P.jl", {"P"}}})};
  std::optional<OwningPackage> owner = owning_package_of_file(packages, "P/src/P.jl");
  ASSERT_TRUE(owner);
  EXPECT_EQ(owner->name, "P");
}
