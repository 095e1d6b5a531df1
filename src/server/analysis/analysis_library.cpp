// The "library" phase: the index loader's updates into the database, then
// the include diagnostics that follow from them.

#include "db/library_lookups.hpp"
#include "db/library_updates.hpp"
#include "discovery/input_files.hpp"
#include "server/analysis/analysis_thread.hpp"
#include "server/analysis/include_diagnostics.hpp"

namespace quelm::server {

// The include graph is walked over the editor's texts: an update still
// queued (an edit the client sent before the save that led to this index)
// is written first, or the problems would be those of the text before it.
void AnalysisThread::apply_library(LibraryUpdate update, const Receiver<DocumentUpdate>& updates) {
  flush_pending_texts(updates);
  apply_library_update(std::move(update));
  // The texts written stay pending for their lint.
  schedule_diagnostics();
}

void AnalysisThread::apply_library_update(LibraryUpdate update) {
  if (auto* index = std::get_if<LibraryUpdate::Index>(&update.value)) {
    db::apply_library_index(database_, std::move(index->index));
    sync_root_files();
    refresh_include_diagnostics();
    (void)ends_.outbound.send(OutboundMessage{InlayHintRefresh{}});
    return;
  }
  if (auto* scripts = std::get_if<LibraryUpdate::Scripts>(&update.value)) {
    db::set_library_scripts(database_, std::move(scripts->scripts));
    db::sync_workspace_files(database_);
    refresh_include_diagnostics();
    return;
  }
  auto& package = std::get<LibraryUpdate::Package>(update.value);
  env::PackageMap packages;
  if (std::shared_ptr<const db::LibraryPackages> stored = db::library_packages(database_)) packages = stored->map();
  packages.insert_or_assign(std::move(package.name), std::move(package.summary));
  db::update_library_index(database_, std::move(packages));
  db::sync_workspace_files(database_);
  refresh_include_diagnostics();
}

// A root that cannot be walked adds nothing; the walk honours ignore files
// as the command line's does.
void AnalysisThread::sync_root_files() {
  std::vector<std::filesystem::path> paths;
  for (const std::filesystem::path& root : roots_) {
    auto found = discovery::collect_input_files(std::span(&root, 1), discovery::ExcludeFilter{});
    if (!found) continue;
    for (discovery::InputFile& file : *found) paths.push_back(std::move(file.path));
  }
  db::set_root_files(database_, paths);
}

// Computed on the owning handle, so no snapshot is held while sending.
void AnalysisThread::refresh_include_diagnostics() {
  IncludeRefresh refresh = include_refresh(include_diagnostics_by_file(database_, ends_.encoding), include_uris_);
  for (IncludeDiagnostics& message : refresh.messages) (void)ends_.outbound.send(OutboundMessage{std::move(message)});
  include_uris_ = std::move(refresh.uris);
  (void)ends_.outbound.send(OutboundMessage{DiagnosticRefresh{}});
}

}  // namespace quelm::server
