/*
 * Turns the unresolved includes and the cycles of the project graph into diagnostics with
 * positions. Problems are grouped by including file, then matched by text against the include
 * literals of that file's stored parse, which supply the ranges. The query for all files and the
 * one for a single path share these steps. A refresh then compares the files found with the URIs
 * of the previous refresh; the set it returns serves as `previous` for the next one.
 */
#include "server/analysis/include_diagnostics.hpp"

#include <algorithm>

#include <fmt/format.h>

#include "db/parse_queries.hpp"
#include "db/project_queries.hpp"
#include "semantic/include_calls.hpp"
#include "text/uri.hpp"

namespace quelm::server {
namespace fs = std::filesystem;

namespace {

// A problem still without a position: `literal` is the include text to look for in the file, and
// severity is 1 for an error, 2 for a warning.
struct IncludeProblem {
  std::string literal;
  std::string message;
  uint8_t severity = 1;
};

using ProblemsByFile = std::map<fs::path, std::vector<IncludeProblem>, PathOrder>;

// The graph lists a problem once per include call; each is reported at
// every literal of its text, so a text the file includes twice is kept once
// (two diagnostics, not four).
void add_problem(std::vector<IncludeProblem>& problems, IncludeProblem problem) {
  // The message is left out of the comparison because severity and literal determine it. A text
  // that is both unresolved (1) and part of a cycle (2) keeps both entries.
  for (const IncludeProblem& known : problems)
    if (known.severity == problem.severity && known.literal == problem.literal) return;
  problems.push_back(std::move(problem));
}

ProblemsByFile include_problems(const db::ProjectGraph& graph) {
  ProblemsByFile problems;
  for (const db::UnresolvedInclude& include : graph.unresolved)
    add_problem(problems[include.from],
                {include.literal, fmt::format("cannot resolve include: \"{}\" was not found", include.literal), 1});
  for (const db::IncludeCycle& cycle : graph.cycles)
    add_problem(
        problems[cycle.from],
        {cycle.literal, fmt::format("include cycle: \"{}\" transitively includes this file", cycle.literal), 2});
  return problems;
}

// One diagnostic per problem and per literal of the file with its text.
DiagnosticList file_include_diagnostics(const db::DbSnapshot& snapshot, db::SourceFile file,
                                        const std::vector<IncludeProblem>& problems, text::PositionEncoding encoding) {
  // Text and parse come from the same snapshot, so the literals' offsets fit the line index built
  // from this text.
  db::SharedText text = snapshot.source_file_text(file);
  std::shared_ptr<const db::ParsedDocument> parsed = db::parsed_document(snapshot, file);
  text::LineIndex index(*text);
  std::vector<semantic::IncludeLiteral> literals = semantic::collect_include_literals(parsed->root());
  auto position = [&](uint32_t offset) { return protocol::lsp_position(index, offset, encoding); };
  DiagnosticList diagnostics;
  for (const IncludeProblem& problem : problems)
    for (const semantic::IncludeLiteral& literal : literals) {
      if (literal.path != problem.literal) continue;
      // The empty literal has no content: the call stands for it.
      auto [start, end] = literal.content_range.value_or(std::pair(literal.call_start, literal.call_end));
      protocol::LspDiagnostic diagnostic;
      diagnostic.range = {position(start), position(end)};
      diagnostic.severity = problem.severity;
      diagnostic.message = problem.message;
      diagnostics.push_back(std::move(diagnostic));
    }
  return diagnostics;
}

}  // namespace

IncludeDiagnosticsByFile include_diagnostics_by_file(const db::DbSnapshot& snapshot, text::PositionEncoding encoding) {
  IncludeDiagnosticsByFile found;
  std::shared_ptr<const db::ProjectGraph> graph = db::project_graph(snapshot);
  for (const auto& [path, problems] : include_problems(*graph)) {
    std::optional<db::SourceFile> file = snapshot.file_id_for_path(path);
    if (!file) continue;
    DiagnosticList diagnostics = file_include_diagnostics(snapshot, *file, problems, encoding);
    // A problem whose text matches no literal gives an empty list; storing it would make
    // include_refresh count the file as one that holds diagnostics.
    if (!diagnostics.empty()) found.emplace(path, std::move(diagnostics));
  }
  return found;
}

DiagnosticList include_diagnostics_for_path(const db::DbSnapshot& snapshot, const fs::path& path,
                                            text::PositionEncoding encoding) {
  fs::path absolute = text::normalize_path(path);
  std::shared_ptr<const db::ProjectGraph> graph = db::project_graph(snapshot);
  ProblemsByFile problems = include_problems(*graph);
  auto own = problems.find(absolute);
  // Returns before the file's parse is requested, so a file without problems costs only the graph
  // lookup.
  if (own == problems.end()) return {};
  std::optional<db::SourceFile> file = snapshot.file_id_for_path(absolute);
  if (!file) return {};
  return file_include_diagnostics(snapshot, *file, own->second, encoding);
}

IncludeRefresh include_refresh(IncludeDiagnosticsByFile found, const std::unordered_set<std::string>& previous) {
  IncludeRefresh refresh;
  for (auto& [path, diagnostics] : found) {
    std::optional<text::Uri> uri = text::path_to_file_uri(path);
    if (!uri) continue;
    refresh.uris.insert(uri->text());
    refresh.messages.push_back(IncludeDiagnostics{uri->text(), std::move(diagnostics)});
  }
  // With `previous` {A, B} and lists found for B and C, the messages are B and C with their lists,
  // then A with an empty one, and `uris` ends as {B, C}.
  for (const std::string& uri : previous)
    if (!refresh.uris.contains(uri)) refresh.messages.push_back(IncludeDiagnostics{uri, {}});
  return refresh;
}

}  // namespace quelm::server
