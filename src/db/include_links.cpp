/*
 * Builds the include graph of the workspace in memoised steps, from each file's text through its
 * include targets to one pair of maps, forward and backward. Files whose text lacks the word are
 * settled without fetching their parse or edges. include_component then walks the finished maps in
 * both directions and fetches nothing itself.
 */
#include "db/include_links.hpp"

#include <set>

#include "db/library_lookups.hpp"
#include "db/parse_queries.hpp"
#include "db/project_queries.hpp"
#include "text/path.hpp"

namespace quelm::db {

namespace {

using fs::path;

// A plain substring test, so a comment or a name such as "included" passes too. That costs only a
// needless look at the file's calls, while a file that fails the test cannot hold a call spelled
// include. A null text counts as having none.
bool may_include(const DbSnapshot& db, SourceFile file) {
  SharedText text = db.source_file_text(file);
  return text && std::string_view(*text).find("include") != std::string_view::npos;
}

std::shared_ptr<const IncludeLiterals> include_literals_body(const DbSnapshot& db, SourceFile file) {
  if (!may_include(db, file)) return std::make_shared<const IncludeLiterals>();
  return std::make_shared<const IncludeLiterals>(semantic::collect_include_literals(parsed_root(db, file)));
}

// Only the targets: an edit that moves the calls leaves them equal, so the
// links are not built again. The edges are the project graph's.
std::shared_ptr<const IncludeTargets> include_targets_body(const DbSnapshot& db, SourceFile file) {
  auto targets = std::make_shared<IncludeTargets>();
  if (!may_include(db, file)) return targets;
  // An edge without a target adds nothing; repeated targets are kept, in call order.
  for (const semantic::IncludeEdge& edge : *include_edges(db, file))
    if (edge.target) targets->push_back(text::normalize_path(*edge.target));
  return targets;
}

std::shared_ptr<const IncludeLinks> include_links_body(const DbSnapshot& db, query::Unit) {
  auto links = std::make_shared<IncludeLinks>();
  // try_emplace keeps the first entry, so a path in both lists has the file of the workspace list.
  for (const WorkspaceFileList& list : {workspace_files(db), root_files(db)})
    for (SourceFile file : list) links->files.try_emplace(text::normalize_path(db.source_file_path(file)), file);
  // The map is walked in path order, which leaves every included_by list sorted by includer. It
  // also puts repeats from one includer next to each other, so comparing with the last element is
  // enough: a file that includes vgg.jl twice is listed once under it. A target need not be among
  // the listed files.
  for (const auto& [file_path, file] : links->files) {
    std::shared_ptr<const IncludeTargets> targets = include_targets(db, file);
    if (targets->empty()) continue;
    links->includes.emplace(file_path, *targets);
    for (const path& target : *targets) {
      std::vector<path>& includers = links->included_by[target];
      if (includers.empty() || includers.back() != file_path) includers.push_back(file_path);
    }
  }
  return links;
}

const query::Query<DbSnapshot, SourceFile, IncludeLiterals> INCLUDE_LITERALS{"include_literals", include_literals_body,
                                                                             query::equal_values<IncludeLiterals>};
const query::Query<DbSnapshot, SourceFile, IncludeTargets> INCLUDE_TARGETS{"include_targets", include_targets_body,
                                                                           query::equal_values<IncludeTargets>};
const query::Query<DbSnapshot, query::Unit, IncludeLinks> INCLUDE_LINKS{"include_links", include_links_body,
                                                                        query::equal_values<IncludeLinks>};

}  // namespace

std::shared_ptr<const IncludeLiterals> include_literals(const DbSnapshot& db, SourceFile file) {
  return INCLUDE_LITERALS.fetch(db, file);
}

std::shared_ptr<const IncludeTargets> include_targets(const DbSnapshot& db, SourceFile file) {
  return INCLUDE_TARGETS.fetch(db, file);
}

std::shared_ptr<const IncludeLinks> include_links(const DbSnapshot& db) { return INCLUDE_LINKS.fetch(db); }

// Breadth first, with the result serving as its own queue. For the header's example, starting at
// vgg.jl, included_by adds runbenchmarks.jl, whose includes then add bench_utils.jl; vgg.jl is met
// again and refused by the seen set. That set also ends the walk when files include each other. A
// path without links comes back alone.
std::vector<path> include_component(const IncludeLinks& links, const path& start) {
  std::vector<path> component{text::normalize_path(start)};
  std::set<path> seen{component.front()};
  auto visit = [&](const path& next) {
    if (seen.insert(next).second) component.push_back(next);
  };
  for (size_t i = 0; i < component.size(); ++i) {
    // Copied: `component` may grow under the references.
    path current = component[i];
    if (auto found = links.includes.find(current); found != links.includes.end())
      for (const path& target : found->second) visit(target);
    if (auto found = links.included_by.find(current); found != links.included_by.end())
      for (const path& includer : found->second) visit(includer);
  }
  return component;
}

}  // namespace quelm::db
