#pragma once
// Three sets of names read off a file's semantic model: the names its root
// scope binds, the plain names it reads without a binding of its own, and
// the dotted names of its module-qualified reads. Each is sorted by bytes,
// each name once.

#include <vector>

#include "semantic/model.hpp"

namespace quelm::db {

// An ordered set: sorted by bytes, without repeats. Names of eight bytes and
// more share the model's buffers.
using NameSet = std::vector<semantic::Name>;

// Bindings of the file's root scope; those of module and local scopes are
// not the file's own globals.
NameSet file_export_names(const semantic::SemanticModel& model);
// References that resolved to no binding, macro calls left out.
NameSet file_free_read_names(const semantic::SemanticModel& model);
// Each qualified read's segments joined by ".".
NameSet file_qualified_read_names(const semantic::SemanticModel& model);

}  // namespace quelm::db
