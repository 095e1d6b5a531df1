#pragma once
// The semantic facts of one source file, from its parse: the semantic model,
// the control flow, and three name sets read off the model. Each counts as
// unchanged for its readers when a re-run gives an equal value (the model
// compared table by table, offsets included), so an edit that leaves the
// model as it was stops there: one that keeps the text's length where it
// changes, such as a letter replaced inside a comment. An edit that grows
// or shrinks the text moves the offsets after it, and the model's readers
// run again.

#include <memory>

#include "db/database.hpp"
#include "db/name_sets.hpp"
#include "semantic/control_flow.hpp"
#include "semantic/model.hpp"
#include "semantic/qualified_names.hpp"

namespace quelm::db {

std::shared_ptr<const semantic::SemanticModel> semantic_model(const DbSnapshot& db, SourceFile file);
std::shared_ptr<const semantic::FileControlFlow> control_flow(const DbSnapshot& db, SourceFile file);
std::shared_ptr<const NameSet> file_exports(const DbSnapshot& db, SourceFile file);
std::shared_ptr<const NameSet> file_free_reads(const DbSnapshot& db, SourceFile file);
std::shared_ptr<const NameSet> file_qualified_reads(const DbSnapshot& db, SourceFile file);
// The file's qualified reads with module aliases replaced (`HT.f` after
// `const HT = WebPkg` as "WebPkg.f"), sorted.
std::shared_ptr<const semantic::QualifiedNameSet> file_qualified_names(const DbSnapshot& db, SourceFile file);

}  // namespace quelm::db
