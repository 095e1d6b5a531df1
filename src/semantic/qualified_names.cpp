/*
 * Gathers dotted names by appending, then sorts them once, an order the binary search relies on.
 */
#include "semantic/qualified_names.hpp"

#include <algorithm>

#include "semantic/module_alias.hpp"

namespace quelm::semantic {

void add_qualified_names(const SemanticModel& model, QualifiedNameSet& out) {
  for (const QualifiedRead& read : model.qualified_reads) {
    if (read.path.size() < 2) continue;
    std::optional<std::vector<Name>> aliased = expand_module_alias(model, read.path, read.scope);
    const std::vector<Name>& path = aliased ? *aliased : read.path;
    std::string text;
    for (const Name& segment : path) {
      if (!text.empty()) text += '.';
      text += segment.view();
    }
    out.push_back(std::move(text));
  }
}

void finish_qualified_names(QualifiedNameSet& names) {
  std::ranges::sort(names);
  // Only adjacent repeats are dropped, so the sort comes first: b.c, a.b, b.c ends as a.b, b.c.
  names.erase(std::unique(names.begin(), names.end()), names.end());
  names.shrink_to_fit();
}

bool reads_qualified(const QualifiedNameSet& names, std::string_view text) {
  // The transparent less compares the view with the stored strings directly, without building a
  // string.
  return std::binary_search(names.begin(), names.end(), text, std::less<>());
}

}  // namespace quelm::semantic
