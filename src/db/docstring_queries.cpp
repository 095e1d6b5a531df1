/*
 * Derives a file's documentation index in two memoised steps, the docstring texts from the
 * semantic model and then the index from those texts alone. Both queries compare results by value,
 * so a changed model with equal texts stops at the first.
 */
#include "db/docstring_queries.hpp"

#include "db/semantic_queries.hpp"

namespace quelm::db {

namespace {

using semantic::DocumentationIndex;

std::shared_ptr<const DocstringPayloads> payloads_body(const DbSnapshot& db, SourceFile file) {
  return std::make_shared<const DocstringPayloads>(semantic::static_docstring_texts(*semantic_model(db, file)));
}

std::shared_ptr<const DocumentationIndex> documentation_index_body(const DbSnapshot& db, SourceFile file) {
  // Goes through the memoised query, not payloads_body: a direct call would tie the index to the
  // whole semantic model.
  return std::make_shared<const DocumentationIndex>(
      semantic::build_documentation_index(*static_docstring_payloads(db, file)));
}

const query::Query<DbSnapshot, SourceFile, DocstringPayloads> STATIC_DOCSTRING_PAYLOADS{
    "static_docstring_payloads", payloads_body, query::equal_values<DocstringPayloads>};
const query::Query<DbSnapshot, SourceFile, DocumentationIndex> DOCUMENTATION_INDEX{
    "documentation_index", documentation_index_body, query::equal_values<DocumentationIndex>};

}  // namespace

std::shared_ptr<const DocstringPayloads> static_docstring_payloads(const DbSnapshot& db, SourceFile file) {
  return STATIC_DOCSTRING_PAYLOADS.fetch(db, file);
}

std::shared_ptr<const DocumentationIndex> documentation_index(const DbSnapshot& db, SourceFile file) {
  return DOCUMENTATION_INDEX.fetch(db, file);
}

}  // namespace quelm::db
