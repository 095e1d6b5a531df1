// Lints again of the documents whose judgement depends on another one: the
// files joined by include calls see each other's imports and uses, so an
// includer opened with a text its file does not have changes what its
// included files are told.
//
//   test/runtests.jl  (open, unsaved)  using Test; include("a.jl"); include("b.jl")
//   test/a.jl         using Zygote: pullback      <- used in b.jl, once b.jl is included

#include <algorithm>

#include "db/include_links.hpp"
#include "server/analysis/analysis_thread.hpp"
#include "text/path.hpp"

namespace quelm::server {
namespace fs = std::filesystem;

bool AnalysisThread::opens_another_text(const DocumentUpdate& update) const {
  if (scripts_.documents.contains(text::normalize_path(update.path))) return false;
  std::shared_ptr<const std::string> text = update.document->shared_text();
  std::optional<db::SourceFile> file = database_.file_id_for_path(update.path);
  if (!file || !text) return true;
  db::SharedText held = database_.source_file_text(*file);
  return !held || *held != *text;
}

// Each joined document is queued once, behind the one that changed, which
// is linted first as the last updated.
void AnalysisThread::relint_joined_documents(const fs::path& path) {
  if (latest_.size() < 2) return;
  std::vector<fs::path> joined;
  {
    db::DbSnapshot snapshot = database_.clone("joined documents");
    joined = db::include_component(*db::include_links(snapshot), path);
  }
  if (joined.size() < 2) return;
  for (const auto& [uri, update] : latest_) {
    if (pending_.contains(uri)) continue;
    fs::path normal = text::normalize_path(update.path);
    if (std::find(joined.begin() + 1, joined.end(), normal) == joined.end()) continue;
    pending_.emplace(uri, update);
  }
}

}  // namespace quelm::server
