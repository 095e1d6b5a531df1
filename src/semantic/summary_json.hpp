#pragma once
// A module summary as JSON, with the records' field names: locations as
// {"path", "start", "end"}, absent optionals as null, and every variant (a
// type expression, a type's kind) as an object whose "kind" names it:
// {"kind": "Path", "segments": ["Base", "Dict"]}.

#include <string>

#include "semantic/module_summary.hpp"
#include "semantic/summary_includes.hpp"

namespace quelm::semantic {

// Indented by `indent` blanks per level; a negative indent gives one line.
std::string summary_json(const ModuleSummary& summary, int indent = 2);

// {"package", "root", "files", "includes", "issues"}, paths in generic form,
// each issue an object whose "kind" names its variant.
std::string package_summary_json(const PackageSummary& package, int indent = 2);

}  // namespace quelm::semantic
