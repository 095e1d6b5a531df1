// Workspace symbols: the matching of names, and the search over harvested
// packages with positions read from disk.

#include "ide/workspace_symbols.hpp"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "env/package_harvest.hpp"
#include "support/temp_tree.hpp"

namespace quelm::ide {
namespace {

// A name matches when the lowercased query's characters turn up in the lowercased name in the same
// order, gaps allowed: `nrmz` is found in `normalize`, while `zn` is not in `nz`. Each query
// character uses up one of the name's, so `ff` fails on `f`. Lowercasing can change the length of
// a text, which is why both sides must be lowered before they are compared.
TEST(WorkspaceSymbolMatching, TheQueryIsACaseInsensitiveSubsequence) {
  struct Case {
    const char* name;
    const char* query;
    bool matches;
  };
  const Case cases[] = {
      {"normalize", "nrmz", true},
      {"base_url", "Base", true},
      {"BASE_URL", "base", true},
      {"nz", "zn", false},
      {"anything", "", true},
      {"", "a", false},
      {"f", "ff", false},
      {"\xc3\x80rbre", "\xc3\xa0r", true},  // À lowercases to à
      {"\xc4\xb0", "i\xcc\x87", true},      // İ lowercases to i and a dot above
      {"I\xcc\x87", "\xc4\xb0", true},      // ... and so does the query's
      {"\xce\xa3igma", "\xcf\x83", true},   // Σ to σ
  };
  for (const Case& c : cases) EXPECT_EQ(symbol_name_matches(c.name, c.query), c.matches) << c.name << " / " << c.query;
}

// Both packages define `run`, so only container and file tell the two apart. A also spans two
// files and nests a module, which lets one file vanish while the package still has symbols.
class WorkspaceSymbolSearch : public ::testing::Test {
 protected:
  WorkspaceSymbolSearch() {
    // `declared` has no method, and the full listing below expects no symbol for it.
    tree.file("A/src/A.jl",
              "module A\n"
              "function declared end\n"
              "run(x) = x\n"
              "abstract type Shape end\n"
              "struct Square <: Shape end\n"
              "const LIMIT = 1\n"
              "macro check(x) x end\n"
              "module Sub\n"
              "inner() = 1\n"
              "end\n"
              "include(\"other.jl\")\n"
              "end\n");
    tree.file("A/src/other.jl", "later() = 2\n");
    tree.file("B/src/B.jl", "module B\nrun() = 0\nend\n");
  }

  // Harvests from disk on every call. A summary taken before a file is removed still names that
  // file's symbols.
  std::vector<WorkspacePackage> packages() {
    std::vector<WorkspacePackage> out;
    for (const char* name : {"A", "B"}) {
      out.push_back(
          {std::make_shared<const semantic::PackageSummary>(env::harvest_package(tree / name, name)), tree / name});
    }
    return out;
  }

  // "NAME KIND CONTAINER FILE LINE:CHAR"
  std::vector<std::string> search(const std::vector<WorkspacePackage>& from, std::string_view query) {
    std::vector<std::string> lines;
    workspace_symbols(from, query, text::PositionEncoding::Utf16, [&](WorkspaceSymbol symbol) {
      const std::string& uri = symbol.location.uri;
      // A top-level module has no container and prints "-". Without a slash in the URI, npos + 1
      // wraps to 0 and the whole URI is kept.
      lines.push_back(symbol.name + " " + std::to_string(static_cast<int>(symbol.kind)) + " " +
                      symbol.container_name.value_or("-") + " " + uri.substr(uri.rfind('/') + 1) + " " +
                      std::to_string(symbol.location.range.start.line) + ":" +
                      std::to_string(symbol.location.range.start.character));
    });
    return lines;
  }

  testing::TempTree tree;
};

// The order is by sort of definition, not by place in the source: functions, types, constants,
// macros, then submodules with their contents. So `later`, from the file included last, comes
// right after `run`. Lines and characters count from 0.
TEST_F(WorkspaceSymbolSearch, TheEmptyQueryGivesEveryDefinitionInOrder) {
  EXPECT_EQ(search(packages(), ""), (std::vector<std::string>{
                                        "A 2 - A.jl 0:7",
                                        "run 12 A A.jl 2:0",
                                        "later 12 A other.jl 0:0",
                                        "Shape 11 A A.jl 3:14",
                                        "Square 23 A A.jl 4:7",
                                        "LIMIT 14 A A.jl 5:6",
                                        "@check 12 A A.jl 6:6",
                                        "Sub 2 A A.jl 7:7",
                                        "inner 12 Sub A.jl 8:0",
                                        "B 2 - B.jl 0:7",
                                        "run 12 B B.jl 1:0",
                                    }));
}

TEST_F(WorkspaceSymbolSearch, EachPackageAnswersItsOwnAndAMissingFileDropsOnlyItsSymbols) {
  EXPECT_EQ(search(packages(), "RUN"), (std::vector<std::string>{"run 12 A A.jl 2:0", "run 12 B B.jl 1:0"}));
  // The harvest has to come before the removal, so that the summary still lists what A.jl held.
  std::vector<WorkspacePackage> harvested = packages();
  std::filesystem::remove(tree / "A/src/A.jl");
  // `run`, `Square` and `inner` match "r" too, but their positions can no longer be read. `later`
  // lives in other.jl and stays.
  EXPECT_EQ(search(harvested, "r"), (std::vector<std::string>{"later 12 A other.jl 0:0", "run 12 B B.jl 1:0"}));
  EXPECT_TRUE(search({}, "").empty());
}

}  // namespace
}  // namespace quelm::ide
