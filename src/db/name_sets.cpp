#include "db/name_sets.hpp"

#include <algorithm>

namespace quelm::db {

namespace {

// Collected first, then sorted once: no repeated insertion.
NameSet sorted_set(NameSet names) {
  std::sort(names.begin(), names.end());
  names.erase(std::unique(names.begin(), names.end()), names.end());
  return names;
}

}  // namespace

NameSet file_export_names(const semantic::SemanticModel& model) {
  NameSet names;
  for (const semantic::Binding& binding : model.bindings)
    if (model.scopes[binding.scope].kind == semantic::ScopeKind::Root) names.emplace_back(binding.name.view());
  return sorted_set(std::move(names));
}

NameSet file_free_read_names(const semantic::SemanticModel& model) {
  NameSet names;
  for (const semantic::Reference& reference : model.references)
    if (!reference.binding && !reference.is_macro) names.emplace_back(reference.name.view());
  return sorted_set(std::move(names));
}

NameSet file_qualified_read_names(const semantic::SemanticModel& model) {
  NameSet names;
  for (const semantic::QualifiedRead& read : model.qualified_reads) {
    std::string joined;
    for (size_t i = 0; i < read.path.size(); ++i) {
      if (i > 0) joined += '.';
      joined += read.path[i].view();
    }
    names.push_back(std::move(joined));
  }
  return sorted_set(std::move(names));
}

}  // namespace quelm::db
