// The visiting pass's case files, tests/data/semantic/visit: for each source,
// the records of its model as semantic_dump prints them, one section per
// table. The root scope and empty tables are left out. Every model must also
// pass the invariant checker.

#include <gtest/gtest.h>

#include "semantic/model_check.hpp"
#include "semantic/model_dump.hpp"
#include "semantic/semantic_model_builder.hpp"
#include "support/golden.hpp"
#include "syntax/parse.hpp"

namespace quelm::semantic {
namespace {

template <class Table, class Line>
testing::GoldenOutput section(const char* name, const Table& table, Line line) {
  std::string text;
  for (size_t i = 0; i < table.size(); ++i) text += line(i) + "\n";
  return {name, std::move(text), true};
}

std::vector<testing::GoldenOutput> model_records(std::string_view source) {
  SemanticModel model = build_semantic_model(syntax::parse_source(source).root);
  for (const std::string& failure : check_model(model, source)) ADD_FAILURE() << failure;
  std::string scopes;
  for (ScopeId id = 1; id < model.scopes.size(); ++id) scopes += scope_line(model, id) + "\n";
  return {
      {"scopes", std::move(scopes), true},
      section("bindings", model.bindings, [&](size_t i) { return binding_line(model, static_cast<BindingId>(i)); }),
      section("references", model.references, [&](size_t i) { return reference_line(model.references[i]); }),
      section("imports", model.imports, [&](size_t i) { return import_line(model.imports[i]); }),
      section("exports", model.exports, [&](size_t i) { return export_line(model.exports[i]); }),
      section("qualified", model.qualified_reads,
              [&](size_t i) { return qualified_read_line(model.qualified_reads[i]); }),
      section("docstrings", model.docstrings, [&](size_t i) { return docstring_line(model.docstrings[i]); }),
  };
}

[[maybe_unused]] const bool REGISTERED = testing::register_golden_tests(
    "SemanticVisitGolden", std::filesystem::path(QUELM_TEST_DATA) / "semantic" / "visit", model_records);

}  // namespace
}  // namespace quelm::semantic
