// Completion over small documents ("|" is the cursor): visible names and
// keywords, macros, members of hand-built package summaries, escapes in and
// out of strings, and completion inside docstrings.

#include "ide/completion/completion.hpp"

#include <algorithm>

#include <gtest/gtest.h>

#include "db/library_updates.hpp"
#include "ide/completion/escape_tables.hpp"
#include "ide/library_lookup.hpp"
#include "semantic/semantic_model_builder.hpp"
#include "syntax/parse.hpp"

namespace quelm::ide {
namespace completion_test {

using semantic::FunctionSummary;
using semantic::ModuleSummary;

// Keeps the order and any duplicates, so comparing the whole vector checks both.
std::vector<std::string> labels(const std::vector<CompletionItem>& items) {
  std::vector<std::string> out;
  for (const CompletionItem& item : items) out.push_back(item.label);
  return out;
}

// Returns the first item with the label, or null. The pointer goes into the vector passed in, so
// for a temporary vector only a test for null within the same expression is valid.
const CompletionItem* find_item(const std::vector<CompletionItem>& items, std::string_view label) {
  auto found = std::ranges::find(items, label, &CompletionItem::label);
  return found == items.end() ? nullptr : &*found;
}

// The qualifier names the module whose function a method extends. Without one, the function
// belongs to the module that holds it.
FunctionSummary function(std::string name, std::optional<std::vector<std::string>> qualifier = std::nullopt) {
  return FunctionSummary{std::move(name), std::move(qualifier), {}, std::nullopt};
}

// Base with a sub-module Iterators, as a harvest would record them.
std::shared_ptr<semantic::PackageSummary> hand_built_base() {
  // "@time" stands in this listing and is added again as a macro below, yet a completion after
  // "Base.@ti" must offer it once.
  auto base = std::make_shared<semantic::PackageSummary>(env::snapshot_summary("Base", "println\nVector\n@time\n"));
  ModuleSummary iterators;
  iterators.name = "Iterators";
  // "show" is qualified with Base, so it extends Base's function and must not be offered as a
  // member of Iterators. The other entries give the module a member of each kind: function, type,
  // global and sub-module.
  iterators.functions = {function("flatten"), function("show", std::vector<std::string>{"Base"}), function("zip")};
  iterators.types.emplace_back().name = "Stateful";
  iterators.globals.emplace_back().name = "LIMIT";
  ModuleSummary inner;
  inner.name = "Inner";
  iterators.submodules.push_back(inner);
  base->root.submodules.push_back(std::move(iterators));
  base->root.macros.emplace_back().name = "@time";
  base->root.macros.emplace_back().name = "@timed";
  return base;
}

// Runs a completion on a marked text against a database that starts without a library index. The
// framework makes a new fixture for each test, so an index applied in one test does not reach
// another; without it, the built-in Base and Core answer.
class Completion : public ::testing::Test {
 protected:
  // Removes the first "|" and uses its byte position as the cursor, or the end of the text if
  // there is none. The text is then parsed and modelled afresh, and its positions are reported in
  // UTF-16 units. A null module means the document belongs to no known package.
  std::vector<CompletionItem> complete(std::string marked, const db::FileModuleContext* module = nullptr) {
    size_t at = marked.find('|');
    if (at == std::string::npos)
      at = marked.size();
    else
      marked.erase(at, 1);
    text = std::move(marked);
    syntax::ParseResult parsed = syntax::parse_source(text);
    semantic::SemanticModel model = semantic::build_semantic_model(parsed.root);
    // The snapshot is taken on each call, so an index must be applied before the completion that
    // is to see it.
    db::DbSnapshot snapshot = database.clone("test");
    DatabaseLibraryLookup library(snapshot);
    text::LineIndex index(text);
    CompletionInputs inputs{model,  parsed.root, snapshot, library, module, index, text::PositionEncoding::Utf16,
                            nullptr};
    return completions_at(inputs, static_cast<uint32_t>(at));
  }
  // Puts an index with Base as its only package into the database. Tests of indexed members call
  // this before they complete anything.
  void index_base() {
    env::LibraryIndex index;
    index.packages.emplace("Base", hand_built_base());
    db::apply_library_index(database, std::move(index));
  }

  db::AnalysisDatabase database;
  std::string text;
};

TEST_F(Completion, NamesOfTheFileThenBaseThenTheKeywords) {
  std::vector<CompletionItem> items = complete("\"Adds one.\\n\"\nf(x) = x + 1\nconst K = 2\nstruct P end\n|");
  std::vector<std::string> got = labels(items);
  // Ensures that end() - 31 below stays inside the vector. The 31 stands for the length of the
  // keyword list and has to change with it.
  ASSERT_GE(got.size(), 31u);
  EXPECT_TRUE(std::equal(completion_keywords().begin(), completion_keywords().end(), got.end() - 31));
  const CompletionItem* f = find_item(items, "f");
  ASSERT_TRUE(f);
  EXPECT_EQ(f->kind, CompletionKind::Function);
  EXPECT_EQ(f->detail, "function");
  EXPECT_EQ(f->documentation, "Adds one.");
  // A name of the file carries no resolve data, while one from Base carries its module path and
  // name, as println does below.
  EXPECT_FALSE(f->data);
  EXPECT_EQ(find_item(items, "K")->kind, CompletionKind::Constant);
  EXPECT_EQ(find_item(items, "P")->kind, CompletionKind::Class);
  // Without any index, the built-in Base answers.
  const CompletionItem* println = find_item(items, "println");
  ASSERT_TRUE(println);
  EXPECT_EQ(println->kind, CompletionKind::Function);
  EXPECT_EQ(println->detail, "Base");
  EXPECT_EQ(println->data, (ResolveData{{"Base"}, "println"}));
  EXPECT_EQ(find_item(items, "Vector")->kind, CompletionKind::Class);
  const CompletionItem& keyword = items.back();
  // Comparing the whole item also checks that a keyword has no detail, documentation, resolve data
  // or edit.
  EXPECT_EQ(keyword, (CompletionItem{.label = "where", .kind = CompletionKind::Keyword}));
}

TEST_F(Completion, AnEmptyDocumentOffersBaseAndCoreWithTheKeywords) {
  std::vector<CompletionItem> items = complete("");
  EXPECT_TRUE(find_item(items, "println"));
  EXPECT_TRUE(find_item(items, "Int"));
  EXPECT_EQ(items.back().label, "where");
  // A lower bound and not an exact count, so the built-in name lists can change without breaking
  // the test.
  EXPECT_GT(items.size(), 1000u);
}

// The first cursor stands on a blank line inside the body, so the scope must come from the
// position alone, with no typed name to go by.
TEST_F(Completion, LocalsAreSeenOnlyInTheirScope) {
  std::vector<std::string> inside = labels(complete("function g(a)\n  b = a\n  |\nend"));
  EXPECT_NE(std::ranges::find(inside, "a"), inside.end());
  EXPECT_NE(std::ranges::find(inside, "b"), inside.end());
  std::vector<std::string> outside = labels(complete("function g(a)\n  b = a\nend\n|"));
  EXPECT_EQ(std::ranges::find(outside, "b"), outside.end());
}

TEST_F(Completion, MacrosAfterAnAtSignWithoutKeywords) {
  std::vector<CompletionItem> items = complete("macro m(ex) ex end\nx = @|");
  // The macro is defined as m but offered as "@m", in the same form as the macros of Base.
  const CompletionItem* own = find_item(items, "@m");
  ASSERT_TRUE(own);
  EXPECT_EQ(own->detail, "macro");
  const CompletionItem* time = find_item(items, "@time");
  ASSERT_TRUE(time);
  EXPECT_EQ(time->kind, CompletionKind::Function);
  EXPECT_TRUE(std::ranges::all_of(items, [](const CompletionItem& item) { return item.label.starts_with("@"); }));
}

// What was typed of a macro, "@" included, is what its item replaces, in
// code, after a module path, in a docstring's code block and in an "@ref"
// target; names keep no edit.
TEST_F(Completion, AMacroItemReplacesWhatWasTypedOfIt) {
  index_base();
  struct Case {
    const char* marked;
    const char* label;
    protocol::LspRange range;
  };
  // Ranges count UTF-16 units in the whole file, even for a cursor inside a docstring's code
  // block. In the third row, the emoji counts as two units, so the text before "@" is 4 + 1 + 2 +
  // 1 + 2 + 5 = 15 and "@ti" ends at 18. In the last row, "See [`foo`](@ref " takes 17 units, so
  // only the target is replaced and not "@ref".
  const Case cases[] = {
      {"x = @ti|", "@time", {{0, 4}, {0, 7}}},
      {"macro m(ex) ex end\n  @|", "@m", {{1, 2}, {1, 3}}},
      {"s = \"\xF0\x9F\x98\x84\"; Base.@ti|", "@timed", {{0, 15}, {0, 18}}},
      {"\"\"\"\n```julia\nx = @ti|\n```\n\"\"\"\nfunction documented(arg) end\n", "@time", {{2, 4}, {2, 7}}},
      {"\"\"\"\nSee [`foo`](@ref @ti|).\n\"\"\"\nfunction documented(arg) end\n", "@time", {{1, 17}, {1, 20}}},
  };
  for (const Case& c : cases) {
    std::vector<CompletionItem> items = complete(c.marked);
    const CompletionItem* item = find_item(items, c.label);
    ASSERT_TRUE(item) << c.marked;
    ASSERT_TRUE(item->text_edit) << c.marked;
    EXPECT_EQ(item->text_edit->range, c.range) << c.marked;
    EXPECT_EQ(item->text_edit->new_text, c.label) << c.marked;
  }
  std::vector<CompletionItem> names = complete("x = ti|");
  EXPECT_TRUE(std::ranges::none_of(names, [](const CompletionItem& item) { return item.text_edit.has_value(); }));
}

TEST_F(Completion, MembersOfAModuleOfTheIndex) {
  index_base();
  std::vector<CompletionItem> items = complete("Base.Iterators.fl|");
  // Every member, not only those beginning with "fl"; an extending method is not one.
  EXPECT_EQ(labels(items), (std::vector<std::string>{"flatten", "zip", "Stateful", "LIMIT", "Inner"}));
  std::vector<CompletionKind> kinds;
  for (const CompletionItem& item : items) kinds.push_back(item.kind);
  // The kinds pair up by position with the labels above: functions, then types, globals and
  // sub-modules.
  EXPECT_EQ(kinds,
            (std::vector<CompletionKind>{CompletionKind::Function, CompletionKind::Function, CompletionKind::Class,
                                         CompletionKind::Constant, CompletionKind::Module}));
  EXPECT_EQ(items[0].detail, "Iterators");
  // The detail shows only the last module name, but the resolve data keeps the full path, so the
  // item can be looked up again without the text that was typed.
  EXPECT_EQ(items[0].data, (ResolveData{{"Base", "Iterators"}, "flatten"}));
  EXPECT_EQ(labels(complete("Base.@ti|")), (std::vector<std::string>{"@time", "@timed"}));
}

// Without an installation Base and Core are their built-in name lists, and
// their members are those names.
TEST_F(Completion, MembersOfTheBuiltInBaseAndCore) {
  std::vector<CompletionItem> base = complete("Base.|");
  const CompletionItem* println = find_item(base, "println");
  ASSERT_TRUE(println);
  EXPECT_EQ(println->kind, CompletionKind::Function);
  EXPECT_EQ(println->detail, "Base");
  EXPECT_EQ(println->data, (ResolveData{{"Base"}, "println"}));
  EXPECT_EQ(find_item(base, "Vector")->kind, CompletionKind::Class);
  // After a plain dot, macros are left out; they appear only once "@" has been typed, as the next
  // request shows.
  EXPECT_FALSE(find_item(base, "@time"));
  std::vector<CompletionItem> macros = complete("Base.@ti|");
  EXPECT_TRUE(find_item(macros, "@time"));
  EXPECT_TRUE(std::ranges::all_of(macros, [](const CompletionItem& item) { return item.label.starts_with("@"); }));
  EXPECT_TRUE(find_item(complete("Core.|"), "Int"));
}

// A package summary may hold a name twice (a macro defined in two branches,
// a type and its constructor): the answer holds it once, the type for both.
TEST_F(Completion, EachNameAndKindOnce) {
  // The package reaches the completion through the module context and is never put into the
  // database.
  auto own = std::make_shared<semantic::PackageSummary>();
  own->package = "JuliaSyntax";
  own->root.name = "JuliaSyntax";
  // "File" is listed as a function and as a type. The expected labels are parse, then File, so the
  // function entry gives way and the name appears in the place of the types.
  own->root.functions = {function("File"), function("parse"), function("parse")};
  own->root.types.emplace_back().name = "File";
  for (const char* name : {"@isexpr", "@K_str", "@isexpr"}) own->root.macros.emplace_back().name = name;
  db::FileModuleContext module{own, {}};
  std::vector<CompletionItem> members = complete("JuliaSyntax.|", &module);
  EXPECT_EQ(labels(members), (std::vector<std::string>{"parse", "File"}));
  EXPECT_EQ(members[1].kind, CompletionKind::Class);
  EXPECT_EQ(labels(complete("JuliaSyntax.@|", &module)), (std::vector<std::string>{"@isexpr", "@K_str"}));
  // A name of the file and the same name from Base: the file's first.
  std::vector<CompletionItem> names = complete("println(x) = x\n|");
  EXPECT_EQ(std::ranges::count(names, std::string("println"), &CompletionItem::label), 1);
  // The detail tells which of the two println items was kept: "function" marks the file's own,
  // where Base's would say "Base".
  EXPECT_EQ(find_item(names, "println")->detail, "function");
}

TEST_F(Completion, DottedPathsThatLeadNowhereOfferNothing) {
  index_base();
  // Each path fails for its own reason: x is a variable and not a module, Base has no Nowhere, no
  // package is called Flux, and Inner has no sub-module Deeper. None of them falls back to plain
  // names.
  for (const char* text : {"x = 1\nx.y|", "Base.Nowhere.|", "Flux.|", "Base.Iterators.Inner.Deeper.|"}) {
    EXPECT_TRUE(complete(text).empty()) << text;
  }
}

TEST_F(Completion, TheModuleContextsPackageAnswersForItsOwnName) {
  auto own = std::make_shared<semantic::PackageSummary>();
  own->package = "Proj";
  own->root.name = "Proj";
  own->root.functions = {function("area")};
  db::FileModuleContext module{own, {}};
  EXPECT_EQ(labels(complete("Proj.|", &module)), std::vector<std::string>{"area"});
  // The same text without a module context finds nothing, so the answer above came from the
  // context and not from the database.
  EXPECT_TRUE(complete("Proj.|").empty());
}

// In a plain string, "\n" is already a complete escape, so nothing is offered; one more letter
// makes it the start of a LaTeX name. Prefixed strings and command literals offer none, because a
// backslash there is not completed at all.
TEST_F(Completion, EscapesInCodeAndInStrings) {
  struct Case {
    const char* text;
    size_t count;  // SIZE_MAX: the LaTeX names beginning with "\ne"
  } cases[] = {
      {"x = \\alp|", 1},   {"A\\b|", 0},  // counted below
      {"x = \"a\\n|", 0},  {"x = \"a\\ne|", SIZE_MAX},
      {"x = r\"\\al|", 0}, {"x = `\\al|`", 0},
  };
  // Counted from the table itself, so the expected number follows any change to the LaTeX names.
  size_t with_ne =
      std::ranges::count_if(latex_escapes(), [](const EscapePair& p) { return p.name.starts_with("\\ne"); });
  for (const Case& c : cases) {
    std::vector<CompletionItem> items = complete(c.text);
    // In code, "A\b" can be a division or the start of an escape, and the escapes are offered.
    // This row skips the count comparison, so the 0 in its entry is not used.
    if (std::string_view(c.text) == "A\\b|") {
      EXPECT_FALSE(items.empty());
      EXPECT_TRUE(std::ranges::all_of(items, [](const CompletionItem& i) { return i.label.starts_with("\\b"); }));
      continue;
    }
    EXPECT_EQ(items.size(), c.count == SIZE_MAX ? with_ne : c.count) << c.text;
  }
}

TEST_F(Completion, DocstringQuotesAndNonCodeTextOfferOnlyEscapes) {
  // The cursor stands within the opening quotes, where not even escapes apply. In the prose of the
  // next case, "pri" gets no names either.
  EXPECT_TRUE(complete("\"\"|\"\nDocumented.\n\"\"\"\nf(x) = x").empty());
  EXPECT_TRUE(complete("\"\"\"\nDocumented pri|\n\"\"\"\nf(x) = x").empty());
  std::vector<CompletionItem> items = complete("\"\"\"\nDocumented \\alp|\n\"\"\"\nf(x) = x");
  ASSERT_EQ(labels(items), std::vector<std::string>{"\\alpha"});
  // "Documented " is 11 characters long, so the edit runs from 11 to 15, over the four characters
  // of "\alp".
  EXPECT_EQ(items[0].text_edit->range, (protocol::LspRange{{1, 11}, {1, 15}}));
}

TEST_F(Completion, ACodeBlockOfADocstringIsCompletedAsItsOwnDocument) {
  std::string source =
      "\"\"\"\n"
      "```julia\n"
      "inside = 1\n"
      "x = \\\\alp|\n"
      "```\n"
      "\"\"\"\n"
      "function documented(arg) end\n";
  std::vector<CompletionItem> escapes = complete(source);
  ASSERT_EQ(labels(escapes), std::vector<std::string>{"\\alpha"});
  // The code holds "\alp" where the file holds its escaped form "\\alp": the
  // edit is taken back to the file's five bytes on line 3, after "x = ".
  EXPECT_EQ(escapes[0].text_edit->range, (protocol::LspRange{{3, 4}, {3, 9}}));

  std::string names = source;
  // Swaps the five characters of the escaped form for "in" and leaves the "|" behind them, so the
  // cursor now follows a plain name.
  names.replace(names.find("\\\\alp"), 5, "in");
  std::vector<CompletionItem> items = complete(names);
  const CompletionItem* inside = find_item(items, "inside");
  ASSERT_TRUE(inside);
  EXPECT_EQ(inside->detail, "global");
  // Names of the surrounding file are offered along with those of the block. The next check makes
  // sure that joining the two does not list println twice.
  EXPECT_TRUE(find_item(items, "documented"));
  EXPECT_EQ(std::ranges::count(labels(items), "println"), 1);
}

TEST_F(Completion, ADoctestsPromptsAreNotCode) {
  // Read as code, "julia> total = 3" would assign to a comparison and
  // bind nothing; its output line would be an expression too.
  std::string source =
      "\"\"\"\n"
      "```jldoctest\n"
      "julia> total = 3\n"
      "3\n"
      "\n"
      "julia> tot|\n"
      "```\n"
      "\"\"\"\n"
      "function documented(arg) end\n";
  std::vector<CompletionItem> items = complete(source);
  // "total" is bound at an earlier prompt, so the code of all the prompts in the block is read
  // together.
  const CompletionItem* total = find_item(items, "total");
  ASSERT_TRUE(total);
  EXPECT_EQ(total->detail, "global");
  EXPECT_FALSE(find_item(items, "julia"));

  std::string escape = source;
  // The search includes the "|" because "tot" alone would first be found in "total" on the earlier
  // prompt line. Only the three letters are replaced, so the cursor mark stays.
  escape.replace(escape.find("tot|"), 3, "\\\\alp");
  std::vector<CompletionItem> escapes = complete(escape);
  ASSERT_EQ(labels(escapes), std::vector<std::string>{"\\alpha"});
  // The prompt "julia> " takes 7 characters and the escaped "\\alp" takes 5, so the edit covers 7
  // to 12 on the file's own line.
  EXPECT_EQ(escapes[0].text_edit->range, (protocol::LspRange{{5, 7}, {5, 12}}));
}

TEST_F(Completion, AnAtRefTargetOffersNamesThenTheAnchorsWithAnEditOverTheTarget) {
  std::string source =
      "\"\"\"\n"
      "# Usage\n"
      "\n"
      "See [`foo`](@ref ba|).\n"
      "\"\"\"\n"
      "function documented(arg) end\n";
  std::vector<CompletionItem> items = complete(source);
  ASSERT_GE(items.size(), 2u);
  EXPECT_TRUE(find_item(items, "documented"));
  EXPECT_TRUE(find_item(items, "println"));
  // A target names something documented, so keywords are left out, although they follow the names
  // in ordinary code.
  EXPECT_FALSE(find_item(items, "where"));
  const CompletionItem& anchor = items.back();
  EXPECT_EQ(anchor.kind, CompletionKind::Reference);
  EXPECT_EQ(anchor.detail, "documentation anchor");
  ASSERT_TRUE(anchor.text_edit);
  EXPECT_EQ(anchor.text_edit->new_text, anchor.label);
  // "ba" on line 3, after "See [`foo`](@ref ".
  EXPECT_EQ(anchor.text_edit->range, (protocol::LspRange{{3, 17}, {3, 19}}));
  // Either spelling of the heading's anchor is accepted.
  EXPECT_TRUE(find_item(items, "usage") || find_item(items, "Usage"));
  // An anchor already offered as a name is not offered twice.
  std::string shadowed = source;
  // The new heading gives the anchor the same text as the function's name, so both sources now
  // offer "documented" and one of them must give way.
  shadowed.replace(shadowed.find("# Usage"), 7, "# documented");
  EXPECT_EQ(std::ranges::count(labels(complete(shadowed)), "documented"), 1);
}

}  // namespace completion_test
}  // namespace quelm::ide
