#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "semantic/builder/semantic_builder.hpp"
#include "semantic/lookup.hpp"

namespace quelm::semantic {
namespace {

// A builder's lookups answer as the scans of the finished model do, over
// small scopes and over large ones with enough names to grow the index
// several times, with names bound again
// in the same scope (the newest wins), in nested scopes (the nearest wins),
// as imports behind a newer non-import binding of the same name, and with
// long names that share the inline prefix of shorter ones.
TEST(BindingIndex, AnswersAsTheScansOfTheModel) {
  SemanticBuilder builder;
  push_scope(builder, ScopeKind::Root, std::nullopt, 0, 1000);
  push_scope(builder, ScopeKind::Function, 0, 10, 500);
  push_scope(builder, ScopeKind::Let, 1, 20, 400);
  push_scope(builder, ScopeKind::Module, 0, 600, 900);
  push_scope(builder, ScopeKind::Function, 3, 610, 800);
  push_scope(builder, ScopeKind::Let, 4, 620, 700);
  const BindingKind kinds[] = {BindingKind::Global, BindingKind::Import, BindingKind::Local, BindingKind::Macro};
  std::vector<std::string> names;
  for (int i = 0; i < 300; ++i) {
    names.push_back((i % 3 == 0 ? "a_rather_long_name_number_" : "n") + std::to_string(i % 120));
  }
  uint32_t offset = 0;
  for (size_t i = 0; i < names.size(); ++i) {
    auto scope = static_cast<ScopeId>(i * 7 % 5);
    add_binding(builder, names[i], kinds[i % 4], scope, offset, offset + 1);
    offset += 2;
  }
  // A scope small enough to be scanned, with a name bound twice.
  for (const char* name : {"n1", "n2", "n1"}) {
    add_binding(builder, name, BindingKind::Local, 5, offset, offset + 1);
    offset += 2;
  }
  names.push_back("unbound");
  const SemanticModel& model = builder.model;
  for (const std::string& name : names) {
    for (ScopeId scope = 0; scope < model.scopes.size(); ++scope) {
      SCOPED_TRACE(name + " from scope " + std::to_string(scope));
      EXPECT_EQ(lookup_in_scope(builder, scope, name), lookup_in_scope(model, scope, name));
      EXPECT_EQ(lookup_visible(builder, name, scope, false), lookup_visible(model, name, scope, false));
      EXPECT_EQ(lookup_import(builder, name, scope), lookup_import(model, name, scope));
    }
  }
}

}  // namespace
}  // namespace quelm::semantic
