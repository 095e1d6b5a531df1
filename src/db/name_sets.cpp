#include "db/name_sets.hpp"

#include <algorithm>
#include <string>

namespace quelm::db {

namespace {

// Collected first, then sorted once: no repeated insertion. The set is kept
// for as long as the file does not change: it gives back the room of the
// repeats.
NameSet sorted_set(NameSet names) {
  std::sort(names.begin(), names.end());
  names.erase(std::unique(names.begin(), names.end()), names.end());
  names.shrink_to_fit();
  return names;
}

}  // namespace

NameSet file_export_names(const semantic::SemanticModel& model) {
  NameSet names;
  for (const semantic::Binding& binding : model.bindings)
    if (model.scopes[binding.scope].kind == semantic::ScopeKind::Root) names.push_back(binding.name);
  return sorted_set(std::move(names));
}

NameSet file_free_read_names(const semantic::SemanticModel& model) {
  NameSet names;
  for (const semantic::Reference& reference : model.references)
    if (!reference.binding && !reference.is_macro) names.push_back(reference.name);
  return sorted_set(std::move(names));
}

NameSet file_qualified_read_names(const semantic::SemanticModel& model) {
  NameSet names;
  for (const semantic::QualifiedRead& read : model.qualified_reads) {
    if (read.path.size() == 1) {
      names.push_back(read.path[0]);
      continue;
    }
    std::string joined;
    for (size_t i = 0; i < read.path.size(); ++i) {
      if (i > 0) joined += '.';
      joined += read.path[i].view();
    }
    names.emplace_back(joined);
  }
  return sorted_set(std::move(names));
}

}  // namespace quelm::db
