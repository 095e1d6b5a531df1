/*
 * Turns the client's document, save and rename notifications, and finished diagnostics, into
 * changes of the open-document map, the configuration cache and the stored diagnostics, and sends
 * what follows from them to the outbox. An open or an applied change first updates the map and
 * then goes through `document_changed`, which picks by kind between an update for the analysis
 * thread and a project-file check made right here. Updates read text, version and generation back
 * from the map, so the map has to be changed before they are sent. A configuration change empties
 * the cache before the open Julia documents are sent again.
 */
#include "server/documents/document_sync.hpp"

#include <algorithm>
#include <utility>

#include <nlohmann/json.hpp>

#include "env/environment_files.hpp"
#include "ide/project_file/project_file_check.hpp"
#include "text/path.hpp"
#include "text/uri.hpp"

namespace quelm::server {

using namespace ide;
namespace fs = std::filesystem;

namespace {

bool is_config_file(const fs::path& path) { return path.filename() == "quelm.toml"; }

// The extension exactly "jl": "a.JL" and ".jl" are no Julia file names.
bool is_julia_file(const fs::path& path) { return path.extension() == ".jl"; }

bool is_directory(const fs::path& path) {
  std::error_code error;
  // The overload with an error code does not throw for a path that cannot be examined; such a
  // path, like the old name of a renamed folder, counts as no directory.
  return fs::is_directory(path, error);
}

// The file paths of a rename notification: each rename's old, then its new
// path; a URI that does not read, or is no file URI, gives none.
std::vector<fs::path> renamed_file_paths(const std::vector<protocol::FileRename>& renames) {
  std::vector<fs::path> paths;
  for (const protocol::FileRename& rename : renames)
    for (const std::string* uri : {&rename.old_uri, &rename.new_uri}) {
      Result<text::Uri> parsed = text::parse_uri(*uri);
      if (!parsed) continue;
      if (std::optional<fs::path> path = text::file_uri_to_path(*parsed)) paths.push_back(std::move(*path));
    }
  return paths;
}

}  // namespace

DocumentSync::DocumentSync(SyncOutbox& outbox, text::PositionEncoding encoding, bool pull_diagnostics)
    : outbox_(outbox), encoding_(encoding), pull_diagnostics_(pull_diagnostics) {}

void DocumentSync::did_open(const DocumentName& name, std::string text, int32_t version) {
  // A refused open has already dropped an earlier entry of the same URI from the map; `forget`
  // then removes its name and its stored diagnostics.
  if (!documents_.open(name.uri, std::move(text), version, document_kind_for_path(name.file))) {
    forget(name);
    outbox_.warn(unfollowed_document_warning(name.uri));
    return;
  }
  names_.insert_or_assign(name.uri, name);
  // Include problems may have been pushed while the document was closed. A client that pulls gets
  // them by its pull once the document is open, so the pushed list is cleared. The stored list
  // stays, and `forget` publishes it again at the close.
  if (pull_diagnostics_ && stored_.include.contains(name.uri)) outbox_.publish(name.uri, {}, std::nullopt);
  // No edits: the receiver has no earlier text of this open to apply them to and must take the
  // whole text.
  document_changed(name, std::nullopt);
}

void DocumentSync::did_change(const DocumentName& name, int32_t version, std::vector<text::ContentChange> changes) {
  ChangeOutcome outcome = documents_.change(name.uri, version, std::move(changes), encoding_);
  switch (outcome.status) {
    case ChangeStatus::NotOpen:
    // For an empty change the map has already taken the new version; text and generation are the
    // same, so there is nothing to lint again.
    case ChangeStatus::Unchanged: return;
    case ChangeStatus::Refused:
      // `change` has already closed the entry, so the close inside `forget` finds nothing; the
      // name, the stored lists and the client's display still need clearing.
      forget(name);
      outbox_.warn(unfollowed_document_warning(name.uri));
      return;
    case ChangeStatus::Applied: document_changed(name, std::move(outcome.edits)); return;
  }
}

void DocumentSync::change_not_decoded(const DocumentName& name) {
  if (!documents_.find(name.uri)) return;
  forget(name);
  outbox_.warn(unfollowed_document_warning(name.uri));
}

void DocumentSync::did_close(const DocumentName& name) {
  forget(name);
  // A close does not raise the generation, so the one sent covers the updates made before it. If
  // the last was 7, the reload carries 7 and a reopen gets 8, which tells its text from what the
  // reload replaces.
  if (name.file) outbox_.reload(*name.file, documents_.last_generation());
}

// `name` must not be a reference into `names_`, as it is read after the erase. The publish comes
// last so that the union no longer holds the lint and edited-project lists; include and loader
// diagnostics remain, and an empty union clears the client's list.
void DocumentSync::forget(const DocumentName& name) {
  documents_.close(name.uri);
  names_.erase(name.uri);
  stored_.forget_document(name.uri);
  publish_stored(name.uri, std::nullopt);
}

void DocumentSync::did_save(const DocumentName& name) {
  if (!name.file) return;
  // There is no return here: the path of a saved `quelm.toml` goes on to the index loader as well.
  if (is_config_file(*name.file)) configuration_changed();
  // The index loader looks for the package whose `src` holds a path: an
  // environment file is in none, and its change is the whole environment's.
  if (env::is_environment_file_name(*name.file))
    outbox_.send_reindex(ReindexRequest{std::nullopt});
  else
    outbox_.send_reindex(ReindexRequest{*name.file});
}

void DocumentSync::watched_files_changed(const std::vector<fs::path>& files) {
  if (std::ranges::any_of(files, is_config_file)) configuration_changed();
  bool environment = std::ranges::any_of(files, env::is_environment_file_name);
  auto reloaded = [](const fs::path& file) { return env::is_environment_file_name(file) || is_julia_file(file); };
  // The re-index requests go out together, so that the index loader makes
  // one pass of a branch switch's changes.
  if (environment) {
    // A request without a path stands for the whole environment, so the single files need no
    // requests of their own. They are still reloaded below: an environment file and `a.jl`
    // together give one re-index and up to two reloads.
    outbox_.send_reindex(ReindexRequest{std::nullopt});
  } else {
    std::vector<ReindexRequest> requests;
    for (const fs::path& file : files)
      if (reloaded(file)) requests.push_back(ReindexRequest{file});
    if (!requests.empty()) outbox_.send_reindexes(std::move(requests));
  }
  for (const fs::path& file : files) {
    // An open document's text is the editor's, not the disk's.
    if (reloaded(file) && !open_under_path(file)) outbox_.reload(file, documents_.last_generation());
  }
}

void DocumentSync::files_renamed(const std::vector<protocol::FileRename>& renames) {
  std::vector<fs::path> paths = renamed_file_paths(renames);
  bool config = false;
  bool environment = false;
  std::vector<fs::path> julia;
  // A folder moves what lies under it, configuration and environment files
  // included (the old name no longer exists, so the new one tells).
  if (std::ranges::any_of(paths, is_directory)) {
    // The single paths are not looked at further: `julia` stays empty, so no rename message and no
    // reloads go out, just the refresh and one full re-index.
    config = environment = true;
  } else {
    for (fs::path& path : paths) {
      if (is_config_file(path))
        config = true;
      else if (env::is_environment_file_name(path))
        environment = true;
      else if (is_julia_file(path))
        julia.push_back(std::move(path));
    }
  }
  if (config) configuration_changed();
  // Sent ahead of the reloads, so the analysis thread hears of the move before it is told to read
  // the paths from disk. An environment change leaves this message out and ends in one full
  // re-index instead.
  if (!environment && !julia.empty()) outbox_.renamed(renames, open_project_paths());
  for (const fs::path& path : julia) {
    // Open under the URI built for the path, spelled exactly so.
    std::optional<text::Uri> uri = text::path_to_file_uri(path);
    if (!uri || !documents_.find(uri->text())) outbox_.reload(path, documents_.last_generation());
    if (!environment) outbox_.send_reindex(ReindexRequest{path});
  }
  if (environment) outbox_.send_reindex(ReindexRequest{std::nullopt});
}

bool DocumentSync::open_under_path(const fs::path& file) const {
  // `names_` holds an entry just while its document is open. A document without a file path
  // matches no file.
  return std::ranges::any_of(names_, [&](const auto& entry) { return entry.second.file == file; });
}

std::vector<fs::path> DocumentSync::open_project_paths() const {
  std::vector<fs::path> paths;
  documents_.for_each([&](const std::string& uri, const DocumentEntry& entry) {
    if (entry.kind != DocumentKind::Project) return;
    auto name = names_.find(uri);
    if (name != names_.end() && name->second.file) paths.push_back(text::normalize_path(*name->second.file));
  });
  return paths;
}

void DocumentSync::apply_client_settings(const nlohmann::json& settings) {
  warn_all(config_.apply_client_settings(settings));
  request_diagnostic_refresh();
}

// Unlike `apply_client_settings`, this sends no open document again and asks for no pull.
void DocumentSync::apply_initialization_options(const nlohmann::json& options) {
  warn_all(config_.apply_client_settings(options));
}

void DocumentSync::configuration_changed() {
  // Emptied first: the refresh looks up the configuration of the documents it sends, and would
  // otherwise be answered from the old cache.
  config_.clear_cache();
  request_diagnostic_refresh();
}

void DocumentSync::request_diagnostic_refresh() {
  // The updates go out before the client is asked, so that its pull follows the new configuration.
  resend_open_documents();
  if (pull_diagnostics_) outbox_.ask_client_to_pull();
}

void DocumentSync::on_lint_diagnostics(LintDiagnostics result) {
  // A client that pulls is not pushed lint results, so they are not stored either.
  if (pull_diagnostics_) return;
  const DocumentEntry* entry = documents_.find(result.uri);
  if (!entry || entry->generation != result.generation) return;
  // The version is the entry's current one, which an empty change may have raised since the lint
  // began: a text linted at version 3 and generation 5 is published as version 4 if such a change
  // came in between.
  int32_t version = entry->version;
  stored_.lint.insert_or_assign(result.uri, std::move(result.diagnostics));
  publish_stored(result.uri, version);
}

std::optional<int32_t> DocumentSync::open_version(const std::string& uri) const {
  const DocumentEntry* entry = documents_.find(uri);
  if (!entry) return std::nullopt;
  return entry->version;
}

void DocumentSync::on_include_diagnostics(const std::string& uri, DiagnosticList diagnostics) {
  StoredDiagnostics::store_or_remove(stored_.include, uri, std::move(diagnostics));
  std::optional<int32_t> version = open_version(uri);
  // The list is stored all the same, so the publish at the close can show it.
  if (pull_diagnostics_ && version) return;
  publish_stored(uri, version);
}

void DocumentSync::on_project_diagnostics(const std::string& uri, DiagnosticList diagnostics) {
  StoredDiagnostics::store_or_remove(stored_.project, uri, std::move(diagnostics));
  // While the URI has edited-project diagnostics, `union_for` leaves this list out, but it is kept
  // for when they are gone.
  publish_stored(uri, open_version(uri));
}

void DocumentSync::resend_open_documents() {
  std::vector<const DocumentName*> julia;
  documents_.for_each([&](const std::string& uri, const DocumentEntry& entry) {
    if (entry.kind != DocumentKind::Julia) return;
    auto name = names_.find(uri);
    if (name != names_.end()) julia.push_back(&name->second);
  });
  // The pointers into `names_` hold through this loop because `send_document_update` neither adds
  // nor erases names.
  for (const DocumentName* name : julia) send_document_update(*name, std::nullopt);
}

void DocumentSync::warn_all(std::vector<std::string> messages) {
  for (std::string& message : messages) outbox_.warn(std::move(message));
}

void DocumentSync::document_changed(const DocumentName& name, std::optional<std::vector<text::ByteEdit>> edits) {
  const DocumentEntry* entry = documents_.find(name.uri);
  if (!entry) return;
  switch (entry->kind) {
    case DocumentKind::Julia: send_document_update(name, std::move(edits)); return;
    // Other TOML files are followed in the map but neither linted nor checked.
    case DocumentKind::OtherToml: return;
    case DocumentKind::Project:
    case DocumentKind::Manifest: check_project_file(name); return;
  }
}

void DocumentSync::send_document_update(const DocumentName& name, std::optional<std::vector<text::ByteEdit>> edits) {
  std::vector<std::string> messages;
  SharedDocumentConfig config = config_.config_for_path(name.file, messages);
  warn_all(std::move(messages));
  const DocumentEntry* entry = documents_.find(name.uri);
  if (!entry) return;
  // The update shares the buffer instead of copying it. As long as a holder keeps that reference,
  // the next change works on a copy of the buffer.
  outbox_.send_update(DocumentUpdate{name.path, std::move(edits), name.uri, entry->document, config->lint,
                                     entry->version, entry->generation});
}

void DocumentSync::check_project_file(const DocumentName& name) {
  const DocumentEntry* entry = documents_.find(name.uri);
  if (!entry || !name.file) return;
  // The analysis thread gets the text of project files; a manifest is just checked.
  if (entry->kind == DocumentKind::Project) outbox_.project_text(*name.file, entry->document->shared_text());
  DiagnosticList found = project_file_diagnostics(*name.file, entry->document->text(), encoding_);
  bool removed = stored_.edited_project.erase(name.uri) != 0;
  bool any = !found.empty();
  if (any) stored_.edited_project.insert_or_assign(name.uri, std::move(found));
  // Publishes when there were problems before or are some now. Going from two problems to none has
  // to be sent to clear them; going from none to none sends nothing.
  if (removed || any) publish_stored(name.uri, entry->version);
}

void DocumentSync::publish_stored(const std::string& uri, std::optional<int32_t> version) {
  // A publish replaces the client's whole list for the URI, so it has to carry the lists of all
  // producers, not just the one that changed.
  outbox_.publish(uri, stored_.union_for(uri), version);
}

}  // namespace quelm::server
