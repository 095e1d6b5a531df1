#pragma once
// The qualified names that the workspace's files read (`Pkg.Sub.f`, also
// through a module alias), gathered from each file's set: unused-import
// asks it whether a package's import is read by its users. Unchanged for
// its readers while no file's set changes.

#include <memory>

#include "db/database.hpp"
#include "semantic/qualified_names.hpp"

namespace quelm::db {

std::shared_ptr<const semantic::QualifiedNameSet> workspace_qualified_names(const DbSnapshot& db);

}  // namespace quelm::db
