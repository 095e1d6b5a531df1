#include "env/workspace_scripts.hpp"

#include <algorithm>
#include <set>
#include <string>
#include <system_error>

#include "common/file_io.hpp"
#include "env/disk_include_files.hpp"
#include "semantic/computed_includes.hpp"
#include "semantic/include_calls.hpp"
#include "syntax/accessors.hpp"
#include "syntax/parse.hpp"
#include "text/path.hpp"
#include "tree/green_walk.hpp"

namespace quelm::env {
namespace fs = std::filesystem;

namespace {

constexpr const char* SCRIPT_ENTRIES[] = {"test/runtests.jl", "docs/make.jl"};

std::vector<fs::path> existing_entries(std::span<const fs::path> project_dirs) {
  std::set<fs::path> entries;
  for (const fs::path& dir : project_dirs) {
    for (const char* relative : SCRIPT_ENTRIES) {
      fs::path entry = text::normalize_path(dir / relative);
      std::error_code error;
      if (fs::is_regular_file(entry, error)) entries.insert(std::move(entry));
    }
  }
  return {entries.begin(), entries.end()};
}

bool path_below(const fs::path& path, const fs::path& dir) {
  auto [dir_end, path_end] = std::mismatch(dir.begin(), dir.end(), path.begin(), path.end());
  return dir_end == dir.end();
}

// The first name of each `using`/`import` path of the tree: `P` of
// `using P`, `import P.Sub` and `using P: x`; relative paths (`using .P`)
// name no package.
bool loads_any_of(const syntax::SyntaxNode& root, std::span<const std::string> packages) {
  using syntax::SyntaxKind;
  tree::SparseNodeWalk walk(root);
  while (walk.next()) {
    SyntaxKind kind = syntax::syntax_kind_from_raw(walk.kind());
    if (kind != SyntaxKind::IMPORT_PATH) continue;
    syntax::SyntaxNode path(walk.node());
    syntax::SyntaxToken first = path.first_token();
    if (!first || first.kind() != SyntaxKind::IDENT) continue;
    syntax::SyntaxNode statement = path;
    while (statement.parent() && statement.kind() != SyntaxKind::USING_STMT &&
           statement.kind() != SyntaxKind::IMPORT_STMT)
      statement = statement.parent();
    // Only the path before a colon names the module loaded.
    std::optional<syntax::SyntaxNode> first_path = syntax::children_of_kind(statement, SyntaxKind::IMPORT_PATH).next();
    if (first_path && first_path->range().start != path.range().start) continue;
    if (std::ranges::find(packages, first.text()) != packages.end()) return true;
  }
  return false;
}

// The walk from the script entries through their includes: the files met,
// and the folders of the files that hold a computed include.
class ScriptWalk {
 public:
  void walk_from(const fs::path& entry) {
    std::vector<fs::path> pending{entry};
    while (!pending.empty()) {
      fs::path path = text::normalize_path(pending.back());
      pending.pop_back();
      if (reached_.contains(path)) continue;
      Result<std::string> text = read_regular_text_file(path);
      if (!text) continue;
      syntax::ParseResult parse = syntax::parse_source(*text);
      for (semantic::IncludeEdge& edge :
           semantic::collect_include_calls(parse.root, semantic::including_directory(path)))
        if (edge.target) pending.push_back(std::move(*edge.target));
      if (text->find("include") != std::string::npos && !semantic::collect_computed_includes(parse.root).empty())
        computed_folders_.insert(path.parent_path());
      reached_.insert(std::move(path));
    }
  }

  bool reached(const fs::path& path) const { return reached_.contains(path); }
  const std::set<fs::path>& reached_files() const { return reached_; }
  std::set<fs::path> take_computed_folders() { return std::exchange(computed_folders_, {}); }

 private:
  std::set<fs::path> reached_;
  std::set<fs::path> computed_folders_;
};

// The `.jl` files of the project folders that are no package's own source
// (outside every `src/` of the folders), normalised and sorted. A package
// extension (`ext/FooBarExt.jl`, a module that loads the package) is one.
std::vector<fs::path> script_candidates(std::span<const fs::path> project_dirs) {
  std::vector<fs::path> owned;
  for (const fs::path& dir : project_dirs) owned.push_back(text::normalize_path(dir / "src"));
  std::set<fs::path> found;
  DiskIncludeFiles disk;
  for (const fs::path& dir : project_dirs) {
    for (fs::path& file : disk.julia_files_below(dir)) {
      file = text::normalize_path(file);
      bool hidden = std::ranges::any_of(file.lexically_relative(dir),
                                        [](const fs::path& part) { return part.native().starts_with('.'); });
      bool own = std::ranges::any_of(owned, [&](const fs::path& source) { return path_below(file, source); });
      if (!hidden && !own) found.insert(std::move(file));
    }
  }
  return {found.begin(), found.end()};
}

}  // namespace

WorkspaceScripts discover_workspace_scripts(std::span<const fs::path> project_dirs,
                                            std::span<const std::string> packages) {
  WorkspaceScripts scripts;
  std::set<fs::path> entries;
  for (fs::path& entry : existing_entries(project_dirs)) entries.insert(std::move(entry));
  ScriptWalk walk;
  for (const fs::path& entry : entries) walk.walk_from(entry);
  std::vector<fs::path> candidates = packages.empty() ? std::vector<fs::path>{} : script_candidates(project_dirs);
  // A file that a computed include of a script may bring in
  // (`for t in tests include(t) end`), or that loads a workspace package,
  // is a script of its own; then what it reaches is walked in turn.
  for (;;) {
    std::vector<fs::path> added;
    for (const fs::path& folder : walk.take_computed_folders())
      for (fs::path& file : DiskIncludeFiles().julia_files_below(folder))
        if (!walk.reached(text::normalize_path(file))) added.push_back(text::normalize_path(file));
    if (added.empty()) {
      for (const fs::path& file : candidates) {
        if (walk.reached(file)) continue;
        Result<std::string> text = read_regular_text_file(file);
        if (!text || (text->find("using") == std::string::npos && text->find("import") == std::string::npos))
          continue;
        if (loads_any_of(syntax::parse_source(*text).root, packages)) added.push_back(file);
      }
      candidates.clear();
    }
    if (added.empty()) break;
    for (const fs::path& file : added) {
      if (walk.reached(file)) continue;
      entries.insert(file);
      walk.walk_from(file);
    }
  }
  scripts.entries.assign(entries.begin(), entries.end());
  scripts.files.assign(walk.reached_files().begin(), walk.reached_files().end());
  return scripts;
}

}  // namespace quelm::env
