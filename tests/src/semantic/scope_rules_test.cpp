#include <string>
#include <string_view>

#include <gtest/gtest.h>

#include "common/invariant.hpp"
#include "semantic/builder/semantic_builder.hpp"
#include "semantic/model_dump.hpp"

namespace quelm::semantic {
namespace {

// A file with a function holding a `let`, and a module holding a function:
//
//   scope 0 Root      x (Global), m (Macro), @i (Import)
//   scope 1 Function  y (Local)
//   scope 2 Let       `global g`
//   scope 3 Let       (inside 2)
//   scope 4 Module    z (Global)
//   scope 5 Function  `global x`
class ScopeRules : public ::testing::Test {
 protected:
  ScopeRules() {
    push_scope(builder, ScopeKind::Root, std::nullopt, 0, 100);
    push_scope(builder, ScopeKind::Function, 0, 10, 40);
    push_scope(builder, ScopeKind::Let, 1, 20, 30);
    push_scope(builder, ScopeKind::Let, 2, 22, 28);
    push_scope(builder, ScopeKind::Module, 0, 50, 90);
    push_scope(builder, ScopeKind::Function, 4, 60, 80);
    add_binding(builder, "x", BindingKind::Global, 0, 0, 1);
    add_binding(builder, "m", BindingKind::Macro, 0, 2, 3);
    add_binding(builder, "@i", BindingKind::Import, 0, 4, 6);
    add_binding(builder, "y", BindingKind::Local, 1, 11, 12);
    add_binding(builder, "z", BindingKind::Global, 4, 51, 52);
    builder.global_decls[2].emplace_back("g");
    builder.global_decls[5].emplace_back("x");
  }

  std::string found(std::optional<BindingId> id) const {
    return id ? binding_line(builder.model, *id) : std::string("none");
  }

  SemanticBuilder builder;
};

struct OwningCase {
  std::string_view name;
  ScopeId scope;
  std::string_view owner;
};

// clang-format off
const OwningCase OWNING_CASES[] = {
    {"x", 0, "existing x@0"},
    {"w", 0, "create Global in 0"},
    // A local scope never lands on a module-level binding by itself.
    {"x", 1, "create Local in 1"},
    {"y", 2, "existing y@1"},
    // `global g` in scope 2 holds for the scopes inside it too.
    {"g", 2, "create Global in 0"},
    {"g", 3, "create Global in 0"},
    {"g", 1, "create Local in 1"},
    // `global x` in a module's function means the module's `x`, not the file's.
    {"x", 5, "create Global in 4"},
    {"z", 5, "create Local in 5"},
    {"z", 4, "existing z@4"},
};
// clang-format on

TEST_F(ScopeRules, AnAssignmentLandsWhereTheHardScopeRuleSays) {
  for (const OwningCase& test : OWNING_CASES) {
    SCOPED_TRACE(std::string(test.name) + " in " + std::to_string(test.scope));
    OwningScope owner = owning_scope(builder, test.name, test.scope);
    std::string text;
    if (owner.existing) {
      const Binding& binding = builder.model.bindings[*owner.existing];
      text = "existing " + std::string(binding.name.view()) + "@" + std::to_string(binding.scope);
    } else {
      text = "create " + std::string(binding_kind_name(owner.kind)) + " in " + std::to_string(owner.scope);
    }
    EXPECT_EQ(text, test.owner);
  }
}

TEST_F(ScopeRules, LookupsStopAtTheFirstGlobalScopeAndPreferTheNewest) {
  EXPECT_EQ(found(lookup_visible(builder, "x", 3, false)), "binding 0 x Global scope 0 0..1 unused");
  EXPECT_EQ(found(lookup_visible(builder, "x", 5, false)), "none");
  EXPECT_EQ(found(lookup_visible(builder, "z", 5, false)), "binding 4 z Global scope 4 51..52 unused");
  // Macro lookups match a Macro binding by its name and an Import by "@" + name.
  EXPECT_EQ(found(lookup_visible(builder, "m", 2, true)), "binding 1 m Macro scope 0 2..3 unused");
  EXPECT_EQ(found(lookup_visible(builder, "i", 2, true)), "binding 2 @i Import scope 0 4..6 unused");
  EXPECT_EQ(found(lookup_visible(builder, "x", 2, true)), "none");
  EXPECT_EQ(found(lookup_import(builder, "@i", 3)), "binding 2 @i Import scope 0 4..6 unused");
  EXPECT_EQ(found(lookup_import(builder, "x", 3)), "none");

  add_binding(builder, "x", BindingKind::Local, 2, 21, 22);
  add_binding(builder, "x", BindingKind::Local, 2, 25, 26);
  EXPECT_EQ(found(lookup_visible(builder, "x", 3, false)), "binding 6 x Local scope 2 25..26 unused");
  EXPECT_EQ(found(lookup_in_scope(builder, 0, "x")), "binding 0 x Global scope 0 0..1 unused");
}

TEST_F(ScopeRules, ExportsResolveInTheirGlobalScopeAndMarkTheBindingUsed) {
  record_export(builder, "@m", 5, 7, 0, false);
  record_export(builder, "@i", 8, 10, 2, false);
  // A local of a function is no module-level name.
  record_export(builder, "y", 11, 12, 1, false);
  record_export(builder, "z", 53, 54, 5, true);
  record_export(builder, "x", 55, 56, 4, true);
  std::string lines;
  for (const ExportDecl& entry : builder.model.exports) lines += export_line(entry) + "\n";
  EXPECT_EQ(lines,
            "export @m 5..7 scope 0 export -> 1\n"
            "export @i 8..10 scope 2 export -> 2\n"
            "export y 11..12 scope 1 export -> -\n"
            "export z 53..54 scope 5 public -> 4\n"
            "export x 55..56 scope 4 public -> -\n");
  EXPECT_TRUE(builder.model.bindings[1].used);
  EXPECT_TRUE(builder.model.bindings[4].used);
  EXPECT_FALSE(builder.model.bindings[3].used);
}

TEST_F(ScopeRules, ALocalChainWithoutAGlobalScopeStopsTheBuild) {
  ScopeId orphan = push_scope(builder, ScopeKind::Let, std::nullopt, 0, 0);
  builder.global_decls[orphan].emplace_back("q");
  EXPECT_THROW(owning_scope(builder, "q", orphan), InvariantError);
  EXPECT_THROW(record_export(builder, "q", 0, 1, orphan, false), InvariantError);
}

}  // namespace
}  // namespace quelm::semantic
