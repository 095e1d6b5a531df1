// Resolve of completion items over hand-built summaries: the declaration
// line and docstring of each kind of definition, and the items that come
// back unchanged.

#include "server/jobs/completion_resolve.hpp"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "db/library_updates.hpp"
#include "env/base_exports.hpp"
#include "protocol/resolve_data.hpp"

namespace quelm::server {

namespace completion_resolve_test {

using nlohmann::json;

semantic::SummaryDocstring doc(std::string text) { return semantic::SummaryDocstring{std::move(text), {}}; }

// Builds a package with one definition for each form a declaration line can take, plus forms that
// give none. The expected texts in the table of the first test are derived from these values, so
// the two must change together.
std::shared_ptr<semantic::PackageSummary> resolvable_package() {
  auto package = std::make_shared<semantic::PackageSummary>();
  package->package = "Pkg";
  semantic::ModuleSummary& root = package->root;
  root.name = "Pkg";
  semantic::MethodSignature method;
  semantic::ParamSummary& x = method.params.emplace_back();
  x.name = "x";
  x.type.emplace().value = semantic::TypePath{{"Int"}};
  // "y" has no type and is shown as a bare name. The reference `x` must not be used from here on,
  // as growing `params` may move its elements.
  method.params.emplace_back().name = "y";
  // Keyword parameters follow a semicolon in the declaration line, with their default: "f(x::Int,
  // y; flag = true)".
  semantic::ParamSummary& flag = method.kwparams.emplace_back();
  flag.name = "flag";
  flag.default_value = "true";
  method.has_arguments = true;
  // The blank lines and the indentation around the docstring are there to be trimmed: the item
  // gets "Does f.".
  root.functions.push_back(semantic::FunctionSummary{"f", std::nullopt, {method}, doc("\n  Does f.\n")});
  // Without a method there is no signature to print, so the detail is the name alone.
  root.functions.push_back(semantic::FunctionSummary{"bare", std::nullopt, {}, std::nullopt});
  // An extension of Base's function listed before the module's own one.
  semantic::MethodSignature grid;
  semantic::ParamSummary& g = grid.params.emplace_back();
  g.name = "x";
  g.type.emplace().value = semantic::TypePath{{"Grid"}};
  grid.has_arguments = true;
  root.functions.push_back(
      semantic::FunctionSummary{"size", std::vector<std::string>{"Base"}, {grid}, doc("Extends Base.")});
  semantic::MethodSignature two;
  two.params.emplace_back().name = "a";
  two.params.emplace_back().name = "b";
  two.has_arguments = true;
  // Has the same name as the entry above but no owner path, which is what marks it as the module's
  // own. Taking the first match by name would show the extension instead.
  root.functions.push_back(semantic::FunctionSummary{"size", std::nullopt, {two}, doc("Own size.")});
  semantic::TypeSummary& foo = root.types.emplace_back();
  foo.name = "Foo";
  // The `true` makes the struct mutable, which the declaration line spells out as "mutable
  // struct".
  foo.kind = semantic::StructKind{true};
  foo.supertype.emplace().value = semantic::TypePath{{"Bar"}};
  foo.doc = doc("A Foo.");
  semantic::GlobalSummary& limit = root.globals.emplace_back();
  limit.name = "LIMIT";
  limit.value = "10";
  // A docstring of blanks only counts as none: the item must get no documentation member.
  limit.doc = doc("   ");
  // A global without a value has no declaration worth showing, so its item keeps the detail it
  // came with.
  root.globals.emplace_back().name = "opaque";
  semantic::MacroSummary& macro = root.macros.emplace_back();
  macro.name = "@m";
  macro.doc = doc("Macro m.");
  semantic::ModuleSummary sub;
  sub.name = "Sub";
  // Reuses the signature of "f", which was copied into its summary above. The function is
  // reachable only through the module path "Pkg", "Sub".
  sub.functions.push_back(semantic::FunctionSummary{"g", std::nullopt, {method}, std::nullopt});
  root.submodules.push_back(std::move(sub));
  return package;
}

class CompletionResolve : public ::testing::Test {
 protected:
  CompletionResolve() {
    env::LibraryIndex index;
    index.packages.emplace("Pkg", resolvable_package());
    db::apply_library_index(database, std::move(index));
  }
  // Works on its own copy of the item, which is changed in place and returned, so callers can
  // compare it with what they passed. The resolve data is read from the item before the call
  // changes it.
  json resolve(json item) {
    db::DbSnapshot snapshot = database.clone("test");
    resolve_completion_item(item, protocol::read_item_resolve_data(item), snapshot);
    return item;
  }
  // An item as a completion list would send it. The detail "Pkg" is what a resolved declaration
  // line replaces, and there is no documentation member yet.
  static json item(json path, std::string name) {
    return {
        {"label", name}, {"kind", 3}, {"detail", "Pkg"}, {"data", {{"module_path", std::move(path)}, {"name", name}}}};
  }

  db::AnalysisDatabase database;
};

TEST_F(CompletionResolve, FillsTheDeclarationAndDocstringOfEachKind) {
  struct Case {
    // Braces around plain strings make a JSON array, so {"Pkg", "Sub"} is a path of two names and
    // not a key with its value.
    json path;
    const char* name;
    json detail;         // null: unchanged
    json documentation;  // null: none set
  } cases[] = {
      {{"Pkg"}, "f", "f(x::Int, y; flag = true)", "Does f."},
      {{"Pkg"}, "bare", "bare", nullptr},
      // The module's own function, as hover shows it, not the extension of Base's.
      {{"Pkg"}, "size", "size(a, b)", "Own size."},
      {{"Pkg"}, "Foo", "mutable struct Foo <: Bar", "A Foo."},
      {{"Pkg"}, "LIMIT", "LIMIT = 10", nullptr},
      {{"Pkg"}, "opaque", nullptr, nullptr},
      {{"Pkg"}, "@m", nullptr, "Macro m."},
      {{"Pkg", "Sub"}, "g", "g(x::Int, y; flag = true)", nullptr},
      {{"Pkg"}, "Sub", nullptr, nullptr},
      {{"Pkg"}, "missing", nullptr, nullptr},
  };
  for (const Case& c : cases) {
    json resolved = resolve(item(c.path, c.name));
    // Starting from the untouched item and comparing whole objects also checks that label, kind
    // and data are left alone.
    json expected = item(c.path, c.name);
    if (!c.detail.is_null()) expected["detail"] = c.detail;
    if (!c.documentation.is_null()) expected["documentation"] = {{"kind", "markdown"}, {"value", c.documentation}};
    EXPECT_EQ(resolved, expected) << c.name;
  }
}

TEST_F(CompletionResolve, ItemsWithoutUsableDataComeBackUnchanged) {
  // In order: no data at all, an empty module path, an unknown package, an unknown submodule, data
  // that is no object, a path holding a number, and an item that is itself no object. None may
  // throw or add a member.
  json cases[] = {
      {{"label", "x"}, {"kind", 6}},
      item(json::array(), "f"),
      item({"Gone"}, "f"),
      item({"Pkg", "Nowhere"}, "g"),
      {{"label", "f"}, {"data", "not an object"}},
      {{"label", "f"}, {"data", {{"module_path", {1}}, {"name", "f"}}}},
      "not an item",
  };
  for (const json& c : cases) EXPECT_EQ(resolve(c), c) << c.dump();
}

TEST_F(CompletionResolve, TheBuiltInBaseHasNoDefinitionsToShow) {
  // A database without a library index, used instead of the fixture's, so that Base is known from
  // the built-in list alone.
  db::AnalysisDatabase empty;
  db::DbSnapshot snapshot = empty.clone("test");
  json println = item({"Base"}, "println");
  resolve_completion_item(println, protocol::read_item_resolve_data(println), snapshot);
  // The built-in list knows names, not definitions: nothing to add.
  EXPECT_EQ(println, item({"Base"}, "println"));
}

}  // namespace completion_resolve_test
}  // namespace quelm::server
