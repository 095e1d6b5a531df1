// The symbol under the cursor across a package's sibling modules.

#include "ide/references.hpp"

#include <string>

#include <gtest/gtest.h>

#include "db/semantic_queries.hpp"
#include "src/ide/navigation_package.hpp"

namespace quelm::ide {
namespace {

namespace nav = navigation_package;

class References : public ::testing::Test {
 protected:
  References() {
    nav::write_package(tree);
    nav::load_package(database, tree / "P");
  }

  // "NAME MODULE" of the symbol at the offset, "-" for none.
  std::string symbol_at(const std::string& file, uint32_t offset) {
    std::filesystem::path path = tree / "P/src" / file;
    db::SourceFile id = *database.file_id_for_path(path);
    std::optional<db::WorkspaceSymbolKey> key =
        symbol_at_offset(database, path, *db::semantic_model(database, id), offset);
    if (!key) return "-";
    std::string line(key->name.view());
    line += ' ';
    if (key->module_path.empty()) line += '-';
    for (size_t i = 0; i < key->module_path.size(); ++i) {
      if (i > 0) line += '.';
      line.append(key->module_path[i].view());
    }
    if (key->kind) line += " macro";
    return line;
  }

  testing::TempTree tree;
  db::AnalysisDatabase database;
};

TEST_F(References, TheSymbolUnderTheCursor) {
  struct Case {
    const char* file;
    const char* text;
    const char* needle;
    size_t nth;
    uint32_t delta;
    const char* expected;
  };
  const Case cases[] = {
      // A whole-module relative `using` brings in the sibling's export.
      {"ops.jl", nav::OPS, "pkgerror", 0, 0, "pkgerror Types"},
      // Just after the name's last character still finds it.
      {"ops.jl", nav::OPS, "pkgerror", 0, 8, "pkgerror Types"},
      // The item of an import list, and a use of its binding.
      {"ops.jl", nav::OPS, "LIMIT", 0, 2, "LIMIT Types"},
      {"ops.jl", nav::OPS, "LIMIT", 1, 0, "LIMIT Types"},
      // The file's own definition; a local and a Base name have none.
      {"ops.jl", nav::OPS, "run", 0, 1, "run Ops"},
      {"ops.jl", nav::OPS, "y =", 0, 0, "-"},
      {"types.jl", nav::TYPES, "= error", 0, 3, "-"},
      // The last name of a qualified name through a sibling module.
      {"P.jl", nav::ENTRY, "pkgerror", 0, 3, "pkgerror Types"},
      // The export entry and both method definitions.
      {"types.jl", nav::TYPES, "pkgerror", 0, 0, "pkgerror Types"},
      {"types.jl", nav::TYPES, "pkgerror", 1, 0, "pkgerror Types"},
      {"types.jl", nav::TYPES, "pkgerror", 2, 0, "pkgerror Types"},
      // Whitespace between names holds nothing.
      {"ops.jl", nav::OPS, "    y", 0, 1, "-"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(symbol_at(c.file, nav::offset_in(c.text, c.needle, c.nth, c.delta)), c.expected)
        << c.file << " " << c.needle << " " << c.nth << "+" << c.delta;
  }
}

TEST_F(References, AFileOutsideEveryPackageHasNoSymbol) {
  tree.file("script.jl", "f() = 1\nf()\n");
  database.set_file_text(tree / "script.jl", std::make_shared<const std::string>("f() = 1\nf()\n"));
  db::SourceFile id = *database.file_id_for_path(tree / "script.jl");
  EXPECT_EQ(symbol_at_offset(database, tree / "script.jl", *db::semantic_model(database, id), 0), std::nullopt);
}

}  // namespace
}  // namespace quelm::ide
