#pragma once
// The qualified names a file reads, as dotted texts with module aliases
// replaced: `WebPkg.decode(x)` and, after `const HT = WebPkg`, `HT.decode(x)`
// both read "WebPkg.decode". A package's imports that only its users read
// this way (`import Dep: f` so that tests write `Pkg.f`) are used.

#include <string>
#include <string_view>
#include <vector>

#include "semantic/model.hpp"

namespace quelm::semantic {

// Sorted, without repeats once finished.
using QualifiedNameSet = std::vector<std::string>;

// Appends the texts of the file's qualified reads of two names or more.
void add_qualified_names(const SemanticModel& model, QualifiedNameSet& out);

// Sorts the set and drops repeats.
void finish_qualified_names(QualifiedNameSet& names);

bool reads_qualified(const QualifiedNameSet& names, std::string_view text);

}  // namespace quelm::semantic
