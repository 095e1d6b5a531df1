#include "env/workspace_scripts.hpp"

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <system_error>

#include "common/file_io.hpp"
#include "env/disk_include_files.hpp"
#include "semantic/computed_includes.hpp"
#include "semantic/include_calls.hpp"
#include "syntax/parse.hpp"
#include "text/path.hpp"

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

bool is_name_byte(char c) {
  return c == '_' || c == '!' || (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
         static_cast<unsigned char>(c) >= 0x80;
}

// Whether a line of the text begins (after blanks) with `using P`, `import P`
// or `using P: x` (also `import P.Sub`, or `using Q, P`) for one of the
// packages. A scan of lines, not a parse: a line inside a string or a block
// comment may count, which only makes the file a script whose own uses
// still resolve through its own imports.
bool loads_any_of(std::string_view text, std::span<const std::string> packages) {
  for (size_t start = 0; start < text.size();) {
    size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(start, end - start);
    start = end + 1;
    size_t at = line.find_first_not_of(" \t");
    if (at == std::string_view::npos) continue;
    line.remove_prefix(at);
    size_t keyword = line.starts_with("using ") ? 6 : line.starts_with("import ") ? 7 : 0;
    if (keyword == 0) continue;
    line.remove_prefix(keyword);
    // The modules loaded stand before a colon, separated by commas.
    line = line.substr(0, line.find(':'));
    for (size_t i = 0; i < line.size();) {
      while (i < line.size() && !is_name_byte(line[i]) && line[i] != '.') ++i;
      size_t name_start = i;
      while (i < line.size() && is_name_byte(line[i])) ++i;
      std::string_view name = line.substr(name_start, i - name_start);
      bool relative = name_start > 0 && line[name_start - 1] == '.';
      if (!relative && std::ranges::find(packages, name) != packages.end()) return true;
      // Past the rest of this path (`P.Sub`) to the next comma.
      while (i < line.size() && line[i] != ',') ++i;
    }
  }
  return false;
}

// Whether a runner that includes nothing hands its folder to code that
// finds the tests (`find_tests(@__DIR__)`) or lists it itself.
bool finds_its_files(std::string_view text) {
  for (std::string_view word : {"@__DIR__", "@__FILE__", "readdir", "walkdir"})
    if (text.find(word) != std::string_view::npos) return true;
  return false;
}

bool is_test_runner(const fs::path& path) {
  return path.filename() == "runtests.jl" && path.parent_path().filename() == "test";
}

// The walk from the script entries through their includes: the files met,
// those a literal include names, and the runners: the files that hold a
// computed include, and each test runner that includes nothing but finds
// its files itself.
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
      std::vector<semantic::IncludeEdge> edges =
          semantic::collect_include_calls(parse.root, semantic::including_directory(path));
      for (semantic::IncludeEdge& edge : edges) {
        if (!edge.target) continue;
        included_.insert(text::normalize_path(*edge.target));
        pending.push_back(std::move(*edge.target));
      }
      bool computed =
          semantic::may_hold_computed_include(*text) && !semantic::collect_computed_includes(parse.root).empty();
      if (computed || (edges.empty() && is_test_runner(path) && finds_its_files(*text))) new_runners_.push_back(path);
      reached_.insert(std::move(path));
    }
  }

  bool reached(const fs::path& path) const { return reached_.contains(path); }
  bool included(const fs::path& path) const { return included_.contains(path); }
  const std::set<fs::path>& reached_files() const { return reached_; }
  std::vector<fs::path> take_new_runners() { return std::exchange(new_runners_, {}); }

 private:
  std::set<fs::path> reached_;
  std::set<fs::path> included_;
  std::vector<fs::path> new_runners_;
};

// The `.jl` files below the folders that are no package's own source
// (outside every `src/` of the project folders) and lie in no hidden
// folder, normalised and sorted. A package extension (`ext/FooBarExt.jl`, a
// module that loads the package) is one.
std::vector<fs::path> script_files_below(std::span<const fs::path> folders, std::span<const fs::path> project_dirs) {
  std::vector<fs::path> owned;
  for (const fs::path& dir : project_dirs) owned.push_back(text::normalize_path(dir / "src"));
  std::set<fs::path> found;
  DiskIncludeFiles disk;
  for (const fs::path& folder : folders) {
    for (fs::path& file : disk.julia_files_below(folder)) {
      file = text::normalize_path(file);
      bool hidden = std::ranges::any_of(file.lexically_relative(folder),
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
  std::vector<fs::path> candidates =
      packages.empty() ? std::vector<fs::path>{} : script_files_below(project_dirs, project_dirs);
  // A runner's computed includes may bring in any file below its folder
  // (`for t in tests include(t) end`): what no literal include reaches runs
  // in the runner's program; then what those files reach is walked in
  // turn. A file that loads a workspace package is a script of its own.
  std::map<fs::path, std::set<fs::path>> adopted;
  while (!packages.empty()) {
    std::vector<fs::path> added;
    for (const fs::path& runner : walk.take_new_runners()) {
      fs::path folder[] = {runner.parent_path()};
      // Never a package's own source: `test/` may hold packages of its own.
      for (fs::path& file : script_files_below(folder, project_dirs)) {
        if (walk.reached(file)) continue;
        adopted[runner].insert(file);
        added.push_back(std::move(file));
      }
    }
    if (added.empty()) {
      for (const fs::path& file : candidates) {
        if (walk.reached(file)) continue;
        Result<std::string> text = read_regular_text_file(file);
        if (text && loads_any_of(*text, packages)) entries.insert(file);
      }
      added.assign(entries.begin(), entries.end());
      candidates.clear();
    }
    size_t before = walk.reached_files().size();
    for (const fs::path& file : added) walk.walk_from(file);
    if (walk.reached_files().size() == before) break;
  }
  std::set<fs::path> computed;
  for (auto& [runner, files] : adopted) {
    computed.insert(runner);
    std::vector<fs::path>& kept = scripts.adopted[runner];
    // A file that another adopted file includes runs where that include
    // stands, not at the runner's.
    for (const fs::path& file : files)
      if (!walk.included(file)) kept.push_back(file);
    computed.insert(files.begin(), files.end());
  }
  scripts.entries.assign(entries.begin(), entries.end());
  scripts.computed.assign(computed.begin(), computed.end());
  scripts.files.assign(walk.reached_files().begin(), walk.reached_files().end());
  return scripts;
}

}  // namespace quelm::env
