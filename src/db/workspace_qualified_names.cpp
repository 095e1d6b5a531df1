/*
 * Joins the qualified names of all workspace files into one set; after an edit, the files whose
 * own sets are still current need no new computation.
 */
#include "db/workspace_qualified_names.hpp"

#include <optional>

#include "db/library_inputs.hpp"
#include "db/semantic_queries.hpp"

namespace quelm::db {
namespace {

std::shared_ptr<const semantic::QualifiedNameSet> workspace_qualified_names_body(const DbSnapshot& db, query::Unit) {
  auto names = std::make_shared<semantic::QualifiedNameSet>();
  std::optional<WorkspaceFilesInput> input = db.query_handle().singleton(WORKSPACE_FILES);
  // Without a workspace input the result is an empty set, not null.
  if (!input) return names;
  for (SourceFile file : *db.query_handle().get(WORKSPACE_FILES_FILES, *input)) {
    std::shared_ptr<const semantic::QualifiedNameSet> own = file_qualified_names(db, file);
    names->insert(names->end(), own->begin(), own->end());
  }
  // Joining sorted lists end to end leaves the whole unsorted, and two files may read the same
  // name, so the joined list is finished again.
  semantic::finish_qualified_names(*names);
  return names;
}

const query::Query<DbSnapshot, query::Unit, semantic::QualifiedNameSet> WORKSPACE_QUALIFIED_NAMES{
    "workspace_qualified_names", workspace_qualified_names_body, query::equal_values<semantic::QualifiedNameSet>};

}  // namespace

std::shared_ptr<const semantic::QualifiedNameSet> workspace_qualified_names(const DbSnapshot& db) {
  return WORKSPACE_QUALIFIED_NAMES.fetch(db);
}

}  // namespace quelm::db
