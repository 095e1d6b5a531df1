#include "env/workspace_scripts.hpp"

#include <algorithm>
#include <set>
#include <string>
#include <system_error>

#include "common/file_io.hpp"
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

}  // namespace

WorkspaceScripts discover_workspace_scripts(std::span<const fs::path> project_dirs) {
  WorkspaceScripts scripts;
  scripts.entries = existing_entries(project_dirs);
  std::set<fs::path> reached;
  std::vector<fs::path> pending(scripts.entries.begin(), scripts.entries.end());
  while (!pending.empty()) {
    fs::path path = text::normalize_path(pending.back());
    pending.pop_back();
    if (reached.contains(path)) continue;
    Result<std::string> text = read_regular_text_file(path);
    if (!text) continue;
    syntax::ParseResult parse = syntax::parse_source(*text);
    for (semantic::IncludeEdge& edge : semantic::collect_include_calls(parse.root, semantic::including_directory(path)))
      if (edge.target) pending.push_back(std::move(*edge.target));
    reached.insert(std::move(path));
  }
  scripts.files.assign(reached.begin(), reached.end());
  return scripts;
}

}  // namespace quelm::env
