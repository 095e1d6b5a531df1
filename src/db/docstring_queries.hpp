#pragma once
// The documentation targets of one source file: the texts of its docstrings
// that have static text, in the model's order, and the index of the anchors
// and footnotes they define. The index re-runs only when the texts change,
// not on every edit of the file.

#include <memory>
#include <string>
#include <vector>

#include "db/database.hpp"
#include "semantic/documentation_index.hpp"

namespace quelm::db {

using DocstringPayloads = std::vector<std::string>;

std::shared_ptr<const DocstringPayloads> static_docstring_payloads(const DbSnapshot& db, SourceFile file);
// What semantic::documentation_index_of builds from the file's model.
std::shared_ptr<const semantic::DocumentationIndex> documentation_index(const DbSnapshot& db, SourceFile file);

}  // namespace quelm::db
