// The "sync" phase: what the main loop asks of the database's files.

#include <algorithm>

#include "db/library_lookups.hpp"
#include "db/project_queries.hpp"
#include "server/analysis/analysis_thread.hpp"
#include "server/documents/document_kind.hpp"
#include "text/path.hpp"

namespace quelm::server {

using namespace ide;
namespace fs = std::filesystem;

namespace {

bool same_path(const fs::path& a, const fs::path& b) { return text::compare_paths(a.native(), b.native()) == 0; }

}  // namespace

void AnalysisThread::apply_sync(SyncMessage message, const Receiver<DocumentUpdate>& updates) {
  std::visit(
      [&](auto& form) {
        using Form = std::decay_t<decltype(form)>;
        if constexpr (std::is_same_v<Form, SyncMessage::Reload>) {
          apply_reload(form.path, updates, form.up_to_generation);
        } else if constexpr (std::is_same_v<Form, SyncMessage::ProjectText>) {
          apply_project_text(form);
        } else {
          apply_file_renames(form, updates);
        }
      },
      message.value);
}

// The file falls back to its text on disk (a closed document, a file changed
// outside the editor): what was pending for it is no longer wanted, but for
// a document reopened after the close (its generation is newer). A read
// that fails (the file is gone, or it is no regular file) keeps the text.
void AnalysisThread::apply_reload(const fs::path& path, const Receiver<DocumentUpdate>& updates,
                                  uint64_t up_to_generation) {
  // Updates still in the channel are queued first, so that the erase below sees them too: one sent
  // before the close is dropped with the rest, one sent by a reopening survives by its generation.
  for (TryRecv<DocumentUpdate> more = updates.try_recv(); more.value; more = updates.try_recv())
    queue_document_update(std::move(*more.value));
  // With `up_to_generation` 7, an entry of generation 7 or lower for this path goes, and one of
  // generation 8 stays to be linted.
  std::erase_if(pending_, [&](const auto& entry) {
    if (entry.second.generation > up_to_generation || !same_path(entry.second.path, path)) return false;
    if (last_updated_ == entry.first) last_updated_.reset();
    return true;
  });
  // Taken before the reload, which may replace the text these names come from; afterwards there
  // would be nothing to compare with.
  std::shared_ptr<const env::NameSet> old = declared_deps_if_project_file(path);
  database_.reload_file_text(path);
  forget_script_document(path);
  notify_if_declared_deps_changed(path, old);
  schedule_diagnostics();
}

void AnalysisThread::apply_project_text(const SyncMessage::ProjectText& project) {
  std::shared_ptr<const env::NameSet> old = declared_deps_if_project_file(project.path);
  (void)database_.set_file_text(text::normalize_path(project.path), project.text);
  notify_if_declared_deps_changed(project.path, old);
}

void AnalysisThread::apply_file_renames(const SyncMessage::FileRenames& message,
                                        const Receiver<DocumentUpdate>& updates) {
  std::optional<RenameList> renames = rename_params_to_paths(message.renames);
  if (!renames) return;
  std::vector<fs::path> moved;
  {
    // The block ends the snapshot before `apply_reload` writes to the database.
    db::DbSnapshot snapshot = database_.clone("file renames");
    moved = moved_root_project_files(snapshot, *renames);
  }
  if (moved.empty()) return;
  for (const fs::path& path : moved) {
    // A project file open in the editor keeps the editor's text; the others are read from disk
    // again. The reindex request goes out in either case.
    bool open = std::ranges::any_of(message.open_paths, [&](const fs::path& other) { return same_path(other, path); });
    if (!open) apply_reload(path, updates);
  }
  (void)message.reindex.send(ReindexRequest{std::nullopt});
}

// Lists the project files, not the root files, of the workspace packages whose root file is
// renamed. The root is found by convention: for a package Foo with /w/Foo/Project.toml it is
// /w/Foo/src/Foo.jl, and a rename that maps this to another path lists /w/Foo/Project.toml.
std::vector<fs::path> moved_root_project_files(const db::DbSnapshot& snapshot, const RenameList& renames) {
  std::vector<fs::path> moved;
  for (const std::string& name : db::library_workspaces(snapshot)) {
    std::optional<db::SourceFile> project = db::project_file_id(snapshot, name);
    if (!project) continue;
    fs::path project_path = snapshot.source_file_path(*project);
    if (!project_path.has_parent_path()) continue;
    fs::path root = project_path.parent_path() / "src" / (name + ".jl");
    if (!same_path(renamed_path(renames, root), root)) moved.push_back(std::move(project_path));
  }
  return moved;
}

std::shared_ptr<const env::NameSet> AnalysisThread::declared_deps_if_project_file(const fs::path& path) const {
  if (!is_project_file_name(path)) return nullptr;
  return db::declared_deps_for_path(database_, path);
}

// For a path that is no project file both sides are null and nothing is sent. Going from null to a
// set, or back, counts as a change; two sets are compared by content only when they are not the
// same object, so a rewrite that leaves {A, B} as it was sends nothing.
void AnalysisThread::notify_if_declared_deps_changed(const fs::path& path,
                                                     const std::shared_ptr<const env::NameSet>& old) {
  std::shared_ptr<const env::NameSet> now = declared_deps_if_project_file(path);
  bool changed = (old == nullptr) != (now == nullptr) || (old && now && old != now && *old != *now);
  if (changed) (void)ends_.outbound.send(OutboundMessage{DiagnosticRefresh{}});
}

}  // namespace quelm::server
