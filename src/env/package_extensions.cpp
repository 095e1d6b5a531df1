/*
 * Finds the extensions of a package and the names they may load. The project record decides when
 * it has an extensions table; otherwise a file's place below ext/ does, judged by entry_name. File
 * queries go through the IncludeFiles argument, so the caller chooses what counts as present.
 */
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
  // Foo.jl and Foo/Foo.jl both give Foo; Foo/util.jl and a/Foo/Foo.jl give nothing.
  std::vector<fs::path> parts(relative.begin(), relative.end());
  if (relative.extension() != ".jl") return std::nullopt;
  std::string stem = relative.stem().string();
  if (parts.size() == 1) return stem;
  if (parts.size() == 2 && parts[0] == stem) return stem;
  return std::nullopt;
}

bool is_plain_name(std::string_view name) {
  return !name.empty() && name != "." && name != ".." && name.find_first_of("/\\") == std::string_view::npos &&
         name.find('\0') == std::string_view::npos;
}

}  // namespace

ExtensionFileRole extension_file_role(const ProjectToml& parent, const fs::path& relative) {
  // Normalising comes first because entry_name counts components: ./Foo.jl would otherwise have
  // two and be taken for a part.
  std::optional<std::string> name = entry_name(relative.lexically_normal());
  if (!name) return ExtensionFileRole::Part;
  if (!parent.extensions) return ExtensionFileRole::Entry;
  bool listed = std::ranges::any_of(*parent.extensions, [&](const SpannedText& entry) { return entry.text == *name; });
  return listed ? ExtensionFileRole::Entry : ExtensionFileRole::Part;
}

std::vector<ExtensionEntry> extension_entries(const ProjectToml* parent, const fs::path& dir,
                                              const semantic::IncludeFiles& files) {
  std::vector<ExtensionEntry> entries;
  fs::path ext = dir / "ext";
  if (parent && parent->extensions) {
    for (const SpannedText& name : *parent->extensions) {
      // A name is a module name: one that would leave `ext/` names no extension.
      if (!is_plain_name(name.text)) continue;
      // The flat file is tried first, and the break below keeps a name with both forms from being
      // entered twice.
      for (fs::path file : {ext / (name.text + ".jl"), ext / name.text / (name.text + ".jl")}) {
        if (!files.is_regular_file(file)) continue;
        entries.push_back({name.text, std::move(file)});
        break;
      }
    }
    return entries;
  }
  // The list is a temporary that the loop keeps alive, so its paths can be moved out.
  for (fs::path& file : files.julia_files_below(ext))
    if (std::optional<std::string> name = entry_name(file.lexically_relative(ext)))
      entries.push_back({std::move(*name), std::move(file)});
  return entries;
}

NameSet extension_dependencies(const ProjectToml& parent) {
  NameSet names;
  if (parent.name) names.insert(parent.name->text);
  for (const auto* table : {&parent.deps, &parent.weakdeps})
    for (const ProjectEntry& entry : *table) names.insert(entry.key.text);
  return names;
}

}  // namespace quelm::env
