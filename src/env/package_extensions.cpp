#include "env/package_extensions.hpp"

#include <algorithm>
#include <iterator>
#include <optional>
#include <string>

namespace quelm::env {
namespace fs = std::filesystem;

namespace {

// The extension name a path below `ext/` would be the entry file of.
std::optional<std::string> entry_name(const fs::path& relative) {
  std::vector<fs::path> parts(relative.begin(), relative.end());
  if (relative.extension() != ".jl") return std::nullopt;
  std::string stem = relative.stem().string();
  if (parts.size() == 1) return stem;
  if (parts.size() == 2 && parts[0] == stem) return stem;
  return std::nullopt;
}

}  // namespace

ExtensionFileRole extension_file_role(const ProjectToml& parent, const fs::path& relative) {
  std::optional<std::string> name = entry_name(relative.lexically_normal());
  if (!name) return ExtensionFileRole::Part;
  if (!parent.extensions) return ExtensionFileRole::Entry;
  bool listed = std::ranges::any_of(*parent.extensions, [&](const SpannedText& entry) { return entry.text == *name; });
  return listed ? ExtensionFileRole::Entry : ExtensionFileRole::Part;
}

NameSet extension_dependencies(const ProjectToml& parent) {
  NameSet names;
  if (parent.name) names.insert(parent.name->text);
  for (const auto* table : {&parent.deps, &parent.weakdeps})
    for (const ProjectEntry& entry : *table) names.insert(entry.key.text);
  return names;
}

}  // namespace quelm::env
