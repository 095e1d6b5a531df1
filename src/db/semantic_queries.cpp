/*
 * Computes the semantic facts of one file in two layers. The model and the control flow are built
 * straight from the parse; the name sets and the qualified names are then read off the model
 * through semantic_model, so they share one model and do not touch the parse themselves. The
 * public functions only fetch, and the work is in the bodies.
 */
#include "db/semantic_queries.hpp"

#include "db/parse_queries.hpp"
#include "semantic/semantic_model_builder.hpp"

namespace quelm::db {

namespace {

using semantic::FileControlFlow;
using semantic::SemanticModel;

std::shared_ptr<const SemanticModel> semantic_model_body(const DbSnapshot& db, SourceFile file) {
  // The document that parsed_document returns is a temporary that lives to the end of the full
  // expression, so the tree is there for the whole build.
  return std::make_shared<const SemanticModel>(semantic::build_semantic_model(parsed_document(db, file)->root()));
}

// Takes the parse and not the model, so a change in how the model is built has no effect here.
std::shared_ptr<const FileControlFlow> control_flow_body(const DbSnapshot& db, SourceFile file) {
  return std::make_shared<const FileControlFlow>(semantic::control_flow(parsed_document(db, file)->root()));
}

// The function that picks the names is a template argument, so each instantiation is a plain
// function with the signature of a query body; with file_export_names it is the body of
// FILE_EXPORTS.
template <NameSet (*names_of)(const SemanticModel&)>
std::shared_ptr<const NameSet> name_set_body(const DbSnapshot& db, SourceFile file) {
  return std::make_shared<const NameSet>(names_of(*semantic_model(db, file)));
}

std::shared_ptr<const semantic::QualifiedNameSet> qualified_names_body(const DbSnapshot& db, SourceFile file) {
  auto names = std::make_shared<semantic::QualifiedNameSet>();
  semantic::add_qualified_names(*semantic_model(db, file), *names);
  // Runs once, after all names are in; workspace_qualified_names does the same after joining the
  // sets of many files.
  semantic::finish_qualified_names(*names);
  return names;
}

const query::Query<DbSnapshot, SourceFile, SemanticModel> SEMANTIC_MODEL{"semantic_model", semantic_model_body,
                                                                         query::equal_values<SemanticModel>};
const query::Query<DbSnapshot, SourceFile, FileControlFlow> CONTROL_FLOW{"control_flow", control_flow_body,
                                                                         query::equal_values<FileControlFlow>};
// The sets are compared on their own: when moved offsets change the model but not the names, these
// bodies run again and their readers do not.
const query::Query<DbSnapshot, SourceFile, NameSet> FILE_EXPORTS{"file_exports", name_set_body<file_export_names>,
                                                                 query::equal_values<NameSet>};
const query::Query<DbSnapshot, SourceFile, NameSet> FILE_FREE_READS{
    "file_free_reads", name_set_body<file_free_read_names>, query::equal_values<NameSet>};
const query::Query<DbSnapshot, SourceFile, NameSet> FILE_QUALIFIED_READS{
    "file_qualified_reads", name_set_body<file_qualified_read_names>, query::equal_values<NameSet>};
const query::Query<DbSnapshot, SourceFile, semantic::QualifiedNameSet> FILE_QUALIFIED_NAMES{
    "file_qualified_names", qualified_names_body, query::equal_values<semantic::QualifiedNameSet>};

}  // namespace

std::shared_ptr<const SemanticModel> semantic_model(const DbSnapshot& db, SourceFile file) {
  return SEMANTIC_MODEL.fetch(db, file);
}

std::shared_ptr<const FileControlFlow> control_flow(const DbSnapshot& db, SourceFile file) {
  return CONTROL_FLOW.fetch(db, file);
}

std::shared_ptr<const NameSet> file_exports(const DbSnapshot& db, SourceFile file) {
  return FILE_EXPORTS.fetch(db, file);
}

std::shared_ptr<const NameSet> file_free_reads(const DbSnapshot& db, SourceFile file) {
  return FILE_FREE_READS.fetch(db, file);
}

std::shared_ptr<const NameSet> file_qualified_reads(const DbSnapshot& db, SourceFile file) {
  return FILE_QUALIFIED_READS.fetch(db, file);
}

std::shared_ptr<const semantic::QualifiedNameSet> file_qualified_names(const DbSnapshot& db, SourceFile file) {
  return FILE_QUALIFIED_NAMES.fetch(db, file);
}

}  // namespace quelm::db
