/*
 * Checks the model of a single script file: its include and using events, the names each module
 * defines, and whether the file is complete. Most tests take text through the parser and compare a
 * dump, while a hand-built semantic model supplies the case of a nameless module. Others scan
 * syntax nodes for dynamic code, compare file models for equality, or damage one to see what the
 * checker reports. The corpus tests at the end are skipped when there are no corpus files.
 */
#include "semantic/script_file.hpp"

#include <string>
#include <string_view>

#include <gtest/gtest.h>

#include "semantic/dynamic_code.hpp"
#include "semantic/module_path.hpp"
#include "semantic/script_file_check.hpp"
#include "semantic/script_file_dump.hpp"
#include "semantic/semantic_model_builder.hpp"
#include "support/corpus_files.hpp"
#include "syntax/parse.hpp"

namespace quelm::semantic {
namespace {

const std::filesystem::path FILE_PATH = "/proj/src/P.jl";

std::string script_of(std::string_view text) { return dump_script_file(script_file_from_text(FILE_PATH, text)); }

struct ScriptCase {
  std::string_view text;
  std::string_view dump;
};

// A dump lists the events in run order, then the definitions by module path and name, then
// completeness. A "-" stands for the file's own level. Names sort by character code, which puts
// `@m` before `P` and `P` before `f`.
TEST(ScriptFile, EventsDefinitionsAndCompleteness) {
  // clang-format off
  const ScriptCase cases[] = {
      {"", "incomplete no\n"},
      // Includes and whole-module usings in the order they run.
      {"include(\"a.jl\"); using Foo; include(\"b.jl\")",
       "include a.jl -> /proj/src/a.jl in -\n"
       "using Foo dots 0 in -\n"
       "include b.jl -> /proj/src/b.jl in -\n"
       "definition - Foo\n"
       "incomplete no\n"},
      // Only whole-module usings are events; their names are definitions all the same.
      {"using Foo: bar\nimport Baz\nusing ..Parent, A.B",
       "using Parent dots 2 in -\n"
       "using A.B dots 0 in -\n"
       "definition - B\n"
       "definition - Baz\n"
       "definition - Parent\n"
       "definition - bar\n"
       "incomplete no\n"},
      // Names of the file's level only, sorted, each once.
      {"y = 1\nx = 2\nconst y = 3\nf(a) = (z = a)",
       "definition - f\n"
       "definition - x\n"
       "definition - y\n"
       "incomplete no\n"},
      // Each module's names under its path; a macro with its "@".
      {"module M; f() = 1; macro m() end; using ..P; end",
       "using P dots 2 in M\n"
       "definition - M\n"
       "definition M @m\n"
       "definition M P\n"
       "definition M f\n"
       "incomplete no\n"},
      {"f(", "incomplete yes\n"},
      {"include(joinpath(dir, name))", "incomplete yes\n"},
      {"Core.eval(M, ex)", "incomplete yes\n"},
      // The code `@eval` runs in a function assigns the module's `x`.
      {"g() = @eval x = 1", "definition - g\ndefinition - x\nincomplete yes\n"},
  };
  // clang-format on
  for (const ScriptCase& test : cases) {
    SCOPED_TRACE(test.text);
    EXPECT_EQ(script_of(test.text), test.dump);
  }
}

// A flag added to DynamicCodeFlags must be added here too, or the nodes that set it escape the
// check in flags_of and the corpus count.
bool any_flag(const DynamicCodeFlags& flags) {
  return flags.uses_eval || flags.has_include || flags.has_dynamic_include;
}

// The flags of every node, each node that sets one checked to pass the
// green test that walks use to skip the others.
DynamicCodeFlags flags_of(const syntax::SyntaxNode& root) {
  DynamicCodeFlags flags;
  for (const syntax::SyntaxNode& node : root.descendants()) {
    // Starts clear for each node, so a set flag can only come from this node. The accumulated
    // flags could not tell which node set them.
    DynamicCodeFlags own;
    scan_dynamic_code(own, node);
    if (any_flag(own)) {
      // Checked in one direction only: the green test may pass a node that sets no flag, but
      // rejecting one that does would make a walk miss dynamic code.
      EXPECT_TRUE(may_show_dynamic_code(node.green())) << node.text();
    }
    scan_dynamic_code(flags, node);
  }
  return flags;
}

// The parse result is a temporary that lives until the whole return expression is evaluated, so
// the root stays valid during the scan.
DynamicCodeFlags flags_of(std::string_view text) { return flags_of(syntax::parse_source(text).root); }

TEST(ScriptFile, DynamicCodeScan) {
  // A plain include of one string literal sets has_include. A computed path, an extra argument or
  // a qualified call sets has_dynamic_include instead, and so does `Core.eval`, whereas a bare
  // `eval` call or an `@eval` sets uses_eval. Merely mentioning `eval` as an argument sets
  // nothing.
  struct FlagCase {
    std::string_view text;
    bool uses_eval;
    bool has_include;
    bool has_dynamic_include;
  };
  // clang-format off
  const FlagCase cases[] = {
      {"include(\"a.jl\")",           false, true,  false},
      {"include(joinpath(d, n))",     false, false, true},
      {"include(mapexpr, \"a.jl\")",  false, false, true},
      {"Base.include(M, \"a.jl\")",   false, false, true},
      {"Core.eval(M, ex)",            false, false, true},
      {"eval(ex)",                    true,  false, false},
      {"@eval x = 1",                 true,  false, false},
      {"@Base.eval x = 1",            true,  false, false},
      {"evaluate(x); @evalpoly(x, 1)", false, false, false},
      {"f(x.include, eval)",          false, false, false},
      // Flags are never cleared: a later literal include keeps the dynamic one.
      {"include(p); include(\"a.jl\")", false, true, true},
  };
  // clang-format on
  for (const FlagCase& test : cases) {
    SCOPED_TRACE(test.text);
    DynamicCodeFlags flags = flags_of(test.text);
    EXPECT_EQ(flags.uses_eval, test.uses_eval);
    EXPECT_EQ(flags.has_include, test.has_include);
    EXPECT_EQ(flags.has_dynamic_include, test.has_dynamic_include);
  }
}

TEST(ScriptFile, EqualWhenWhatTheProgramSeesIsEqual) {
  std::string_view base = "include(\"a.jl\")\nusing ..P\nx = 1";
  ScriptFile file = script_file_from_text(FILE_PATH, base);
  // Layout and comments do not count; a separator written twice neither.
  EXPECT_EQ(file, script_file_from_text(FILE_PATH, "# c\ninclude( \"a.jl\" )\n\nusing ..P;   x = 2"));
  EXPECT_EQ(file, script_file_from_text("/proj//src/P.jl", base));
  // Each text changes one trait of the base, so a comparison that ignores that trait fails on its
  // own entry. "./a.jl" names the same file as "a.jl" and still differs, because the literal
  // counts as written.
  const std::string_view different[] = {
      "include(\"a.jl\")\nusing .P\nx = 1",            // dots
      "include(\"a.jl\")\nusing ..Q\nx = 1",           // used module
      "include(\"./a.jl\")\nusing ..P\nx = 1",         // literal
      "include(\"a.jl\")\nusing ..P\ny = 1",           // definitions
      "include(\"a.jl\")\nusing ..P\nx = 1\neval(x)",  // completeness
      "using ..P\ninclude(\"a.jl\")\nx = 1",           // order
  };
  for (std::string_view text : different) {
    SCOPED_TRACE(text);
    EXPECT_FALSE(file == script_file_from_text(FILE_PATH, text));
  }
  // The text is the same, but its include now leads to another directory.
  EXPECT_FALSE(file == script_file_from_text("/other/P.jl", base));
}

// A model as the builder makes it of the text below: a module scope for
// `M`, a nameless one for `module $N` inside it, a function scope in that.
SemanticModel module_model() {
  SemanticModel model;
  // Scope and binding ids are positions in these lists, so each scope's `bindings` must agree with
  // the `scope` field of the entries below. Inserting an entry in the middle shifts the ids after
  // it.
  model.scopes = {
      {.bindings = {0}, .parent = std::nullopt, .name = std::nullopt, .start = 0, .end = 99, .kind = ScopeKind::Root},
      {.bindings = {1, 2, 3}, .parent = 0, .name = Name("M"), .start = 0, .end = 90, .kind = ScopeKind::Module},
      {.bindings = {4}, .parent = 1, .name = std::nullopt, .start = 30, .end = 80, .kind = ScopeKind::Module},
      {.bindings = {5}, .parent = 2, .name = std::nullopt, .start = 40, .end = 50, .kind = ScopeKind::Function},
  };
  model.bindings = {
      {.start = 7, .end = 8, .name = Name("M"), .scope = 0, .kind = BindingKind::Module},
      {.start = 10, .end = 11, .name = Name("f"), .scope = 1, .kind = BindingKind::Function},
      {.start = 20, .end = 21, .name = Name("m"), .scope = 1, .kind = BindingKind::Macro},
      {.start = 25, .end = 31, .name = Name("Parent"), .scope = 1, .kind = BindingKind::Import},
      {.start = 40, .end = 41, .name = Name("g"), .scope = 2, .kind = BindingKind::Function},
      {.start = 45, .end = 46, .name = Name("local_y"), .scope = 3, .kind = BindingKind::Local},
  };
  // Repeats the range and scope of the `Parent` binding above. The two dots are those of
  // `..Parent`.
  ImportDecl parent;
  parent.module_path = {Name("Parent")};
  parent.relative_dots = 2;
  parent.start = 25;
  parent.end = 31;
  parent.scope = 1;
  model.imports = {parent};
  return model;
}

TEST(ScriptFile, DefinitionsAndUsesPerModule) {
  std::string_view text =
      "module M\nf() = 1\nmacro m() end\nusing ..Parent\nmodule $N\ng() = (local_y = 1)\ninclude(\"n.jl\")\nend\nend";
  syntax::ParseResult parsed = syntax::parse_source(text);
  SemanticModel model = module_model();
  // The last argument says whether the parse was free of errors. The expected "incomplete no"
  // therefore also needs `module $N` to parse without one.
  ScriptFile script = assemble_file_model(parsed.root, model, FILE_PATH, parsed.errors.empty());
  // The nameless module adds no path of its own, so its include and its `g` are reported under
  // `M`. `local_y` belongs to the function scope and is no definition.
  EXPECT_EQ(dump_script_file(script),
            "using Parent dots 2 in M\n"
            "include n.jl -> /proj/src/n.jl in M\n"
            "definition - M\n"
            "definition M @m\n"
            "definition M Parent\n"
            "definition M f\n"
            "definition M g\n"
            "incomplete no\n");
  EXPECT_EQ(script.modules.at({Name("M")}).uses, (std::vector<UsedModule>{{{Name("Parent")}, 2}}));
  // Macros are stored with their "@", so a lookup without it must miss.
  EXPECT_TRUE(script.modules.at({Name("M")}).defines("@m"));
  EXPECT_FALSE(script.modules.at({Name("M")}).defines("m"));
  // Comparing addresses shows that edges() hands out the include list itself and not a copy.
  EXPECT_EQ(&script.edges(), &script.includes);
  // The checker returns one message for each problem it finds, so an empty list means the file
  // model agrees with the semantic model.
  EXPECT_EQ(check_script_file(script, model), std::vector<std::string>{});
}

TEST(ScriptFile, ModulePathOfAScope) {
  SemanticModel model = module_model();
  EXPECT_EQ(scope_module_path(model, 0), ModulePath{});
  EXPECT_EQ(scope_module_path(model, 1), ModulePath{Name("M")});
  // Neither the nameless module nor the function adds a segment.
  EXPECT_EQ(scope_module_path(model, 3), ModulePath{Name("M")});
  ModulePath base = {Name("Main"), Name("X")};
  // The scope's own path is appended to the base: Main.X followed by M gives Main.X.M. The root
  // scope adds nothing, so the base comes back unchanged below.
  EXPECT_EQ(module_path_with_scope(model, base, 3), (ModulePath{Name("Main"), Name("X"), Name("M")}));
  EXPECT_EQ(module_path_with_scope(model, base, 0), base);
}

TEST(ScriptFile, CheckFindsABrokenFileModel) {
  std::string_view text = "include(\"a.jl\"); using Foo";
  syntax::ParseResult parsed = syntax::parse_source(text);
  SemanticModel model = build_semantic_model(parsed.root);
  ScriptFile script = assemble_file_model(parsed.root, model, FILE_PATH, true);
  // The intact model has to pass first, so that the messages further down can only come from the
  // damage.
  EXPECT_EQ(check_script_file(script, model), std::vector<std::string>{});
  ScriptFile broken = script;
  // Removes the event of `using Foo` but leaves the module's list of uses alone. That breaks two
  // rules at once: 1 event is left for 1 include and 1 using, and the uses no longer match the
  // events.
  broken.events.pop_back();
  // The text declares no module, so the first entry is the file's own level, shown as "-". Its
  // names hold `Foo`, and `A` placed after it breaks the sorted order.
  broken.modules.begin()->second.names.push_back(Name("A"));
  EXPECT_EQ(check_script_file(broken, model),
            (std::vector<std::string>{"1 events for 1 includes and 1 whole-module usings",
                                      "module - has names out of order or repeated",
                                      "module - has uses that are not its using events"}));
}

// The green test passes every corpus node that shows dynamic code.
TEST(ScriptFile, CorpusDynamicCodeNodesPassTheGreenTest) {
  const std::vector<CorpusFile>& files = corpus_files();
  if (files.empty()) GTEST_SKIP() << corpus_location();
  // Counts files, not nodes, since each file adds 0 or 1. The node checks themselves happen inside
  // flags_of.
  size_t flagged = 0;
  for (const CorpusFile& file : files) {
    SCOPED_TRACE(file.path.string());
    flagged += any_flag(flags_of(syntax::parse_source(file.text).root));
  }
  // The lower bound keeps the test from passing on a corpus with hardly any dynamic code, where
  // the green test would barely be exercised.
  EXPECT_GT(flagged, 20u);
}

// Every corpus file gives a sound file model, and every include leads to a
// file of the corpus.
TEST(ScriptFile, CorpusFileModels) {
  const std::vector<CorpusFile>& files = corpus_files();
  if (files.empty()) GTEST_SKIP() << corpus_location();
  size_t includes = 0;
  for (const CorpusFile& file : files) {
    SCOPED_TRACE(file.path.string());
    syntax::ParseResult parsed = syntax::parse_source(file.text);
    SemanticModel model = build_semantic_model(parsed.root);
    ScriptFile script = assemble_file_model(parsed.root, model, file.path, parsed.errors.empty());
    EXPECT_EQ(check_script_file(script, model), std::vector<std::string>{});
    for (const IncludeEdge& edge : script.includes) {
      // Has to be a fatal assertion, because the next line dereferences the target.
      ASSERT_TRUE(edge.target.has_value()) << edge.literal;
      EXPECT_TRUE(std::filesystem::is_regular_file(*edge.target)) << edge.literal;
    }
    includes += script.includes.size();
  }
  // Without a lower bound, a model that lost its includes would pass the loop above with nothing
  // to check.
  EXPECT_GT(includes, 50u);
}

}  // namespace
}  // namespace quelm::semantic
