// The analysis thread's side of the script projects: the open documents'
// entry points and texts, the requests they cause, and the "script install"
// phase.

#include <algorithm>
#include <utility>

#include "db/script_inputs.hpp"
#include "server/analysis/analysis_thread.hpp"
#include "text/path.hpp"

namespace quelm::server {
namespace fs = std::filesystem;

namespace {

bool same_entry_points(const std::vector<fs::path>& a, const std::vector<fs::path>& b) {
  return std::ranges::equal(
      a, b, [](const fs::path& x, const fs::path& y) { return text::compare_paths(x.native(), y.native()) == 0; });
}

bool same_script_text(const std::shared_ptr<const std::string>& a, const std::shared_ptr<const std::string>& b) {
  return a == b || (a && b && *a == *b);
}

std::vector<fs::path> entry_point_union(const std::map<fs::path, ScriptDocument>& documents) {
  std::vector<fs::path> all;
  for (const auto& [path, document] : documents)
    all.insert(all.end(), document.entry_points.begin(), document.entry_points.end());
  std::ranges::sort(all, text::path_less);
  auto same = [](const fs::path& x, const fs::path& y) { return text::compare_paths(x.native(), y.native()) == 0; };
  all.erase(std::unique(all.begin(), all.end(), same), all.end());
  return all;
}

}  // namespace

// A document seen again at its version, with its entry points and text,
// asks for nothing: the re-sends after a refresh would load for ever.
void AnalysisThread::note_script_document(const DocumentUpdate& update) {
  static const std::vector<fs::path> NO_ENTRY_POINTS;
  const std::vector<fs::path>& entry_points = update.lint ? update.lint->entry_points : NO_ENTRY_POINTS;
  std::shared_ptr<const std::string> text = update.document->shared_text();
  fs::path path = text::normalize_path(update.path);
  auto found = scripts_.documents.find(path);
  if (found != scripts_.documents.end()) {
    const ScriptDocument& known = found->second;
    if (known.version > update.version) return;
    if (known.version == update.version && same_entry_points(known.entry_points, entry_points) &&
        same_script_text(known.text, text))
      return;
  }
  scripts_.documents.insert_or_assign(std::move(path), ScriptDocument{entry_points, std::move(text), update.version});
  update_script_entry_points();
}

namespace {

// The lines of the text that hold the word "include", in order: a change of
// them may change where the file's include calls lead. A scan of bytes, so
// that a keystroke elsewhere costs no parse.
std::vector<std::string_view> include_lines(std::string_view text) {
  std::vector<std::string_view> lines;
  for (size_t at = text.find("include"); at != std::string_view::npos; at = text.find("include", at + 1)) {
    size_t start = text.rfind('\n', at);
    start = start == std::string_view::npos ? 0 : start + 1;
    size_t end = text.find('\n', at);
    if (end == std::string_view::npos) end = text.size();
    if (lines.empty() || lines.back().data() != text.data() + start) lines.push_back(text.substr(start, end - start));
    at = end;
    if (at >= text.size()) break;
  }
  return lines;
}

// The lines that start in the first column, where the top-level definitions,
// imports and exports of a file stand, in order: a change of them may change
// what the file gives the other files of its package. A comment line does
// not count.
std::vector<std::string_view> top_level_lines(std::string_view text) {
  std::vector<std::string_view> lines;
  for (size_t start = 0; start < text.size();) {
    size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(start, end - start);
    if (!line.empty() && line.front() != ' ' && line.front() != '\t' && line.front() != '\r' && line.front() != '#')
      lines.push_back(line);
    start = end + 1;
  }
  return lines;
}

}  // namespace

void AnalysisThread::reindex_if_linking_lines_changed(const DocumentUpdate& update) {
  auto known = scripts_.documents.find(text::normalize_path(update.path));
  if (known == scripts_.documents.end() || !known->second.text || known->second.version > update.version) return;
  std::shared_ptr<const std::string> text = update.document->shared_text();
  if (!text) return;
  bool includes_changed = include_lines(*known->second.text) != include_lines(*text);
  if (!includes_changed && top_level_lines(*known->second.text) == top_level_lines(*text)) return;
  ReindexRequest request{update.path};
  request.package_only = !includes_changed;
  for (const auto& [path, document] : scripts_.documents)
    if (document.text) request.open_texts.emplace(path, document.text);
  request.open_texts.insert_or_assign(text::normalize_path(update.path), std::move(text));
  (void)ends_.reindex.send(std::move(request));
}

// The document fell back to its file on disk.
void AnalysisThread::forget_script_document(const fs::path& path) {
  fs::path normal = text::normalize_path(path);
  std::erase_if(latest_, [&](const auto& entry) { return text::normalize_path(entry.second.path) == normal; });
  bool removed = scripts_.documents.erase(normal) > 0;
  if (!removed && !scripts_.script_files.contains(normal)) return;
  scripts_.entry_points = entry_point_union(scripts_.documents);
  if (!scripts_.loading && scripts_.script_files.empty() && scripts_.entry_points.empty()) return;
  db::mark_scripts_pending(database_);
  request_script_load(scripts_);
}

void AnalysisThread::update_script_entry_points() {
  std::vector<fs::path> now = entry_point_union(scripts_.documents);
  if (!same_entry_points(now, scripts_.entry_points)) {
    scripts_.entry_points = std::move(now);
    db::mark_scripts_pending(database_);
  }
  request_script_load(scripts_);
}

void AnalysisThread::install_scripts(ScriptResult result) {
  install_script_projects(scripts_, {database_, ends_.outbound, in_flight_.has_value(), parked_scripts_},
                          std::move(result));
}

void AnalysisThread::install_parked_scripts() {
  if (in_flight_ || !parked_scripts_) return;
  ScriptResult result = std::move(*parked_scripts_);
  parked_scripts_.reset();
  install_scripts(std::move(result));
}

}  // namespace quelm::server
