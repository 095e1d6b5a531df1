/*
 * Maps paths to engine inputs and carries out the writes to a file's path and text. Each path is
 * reduced by path_key to one string, and the path map gives the file id held under it, so lookup,
 * creation and update meet at the same key. Reads go through the handle of whichever snapshot is
 * asked; writes to the inputs end in create_file or set_text_if_changed.
 */
#include "db/database.hpp"

#include <utility>

#include "common/file_io.hpp"

namespace quelm::db {

DbSnapshot::DbSnapshot(query::Handle handle, std::shared_ptr<PathMap> paths, std::shared_ptr<EditLog> edit_log)
    : handle_(std::move(handle)), paths_(std::move(paths)), edit_log_(std::move(edit_log)) {}

std::optional<SourceFile> DbSnapshot::file_id_for_path(const std::filesystem::path& path) const {
  std::optional<uint32_t> id = paths_->find(path_key(path));
  if (!id) return std::nullopt;
  return SourceFile{*id};
}

std::filesystem::path DbSnapshot::source_file_path(SourceFile file) const {
  return *handle_.get(SOURCE_FILE_PATH, file);
}

SharedText DbSnapshot::source_file_text(SourceFile file) const { return handle_.get(SOURCE_FILE_TEXT, file); }

uint32_t DbSnapshot::source_file_count() const { return static_cast<uint32_t>(paths_->size()); }

AnalysisDatabase::AnalysisDatabase()
    : DbSnapshot(query::Handle(), std::make_shared<PathMap>(), std::make_shared<EditLog>()) {}

// Only the engine handle is cloned. The path map and the edit log stay the owner's own objects, so
// a parse stored through one snapshot can serve a later one.
DbSnapshot AnalysisDatabase::clone(std::string_view label) const {
  return DbSnapshot(handle_.clone(label), paths_, edit_log_);
}

SourceFile AnalysisDatabase::create_file(std::string key, SharedText text) {
  SourceFile file = handle_.create_input(SOURCE_FILE);
  // Path and text are both set before the key enters the path map, so an id found there already
  // has its two inputs. The key is copied here because the map takes the original by move.
  handle_.set(SOURCE_FILE_PATH, file, std::make_shared<const std::string>(key), query::Durability::Low);
  handle_.set(SOURCE_FILE_TEXT, file, std::move(text), query::Durability::Low);
  // Only this thread creates files, so no other can have come between the
  // failed lookup and this insertion.
  paths_->insert(std::move(key), file.value);
  return file;
}

void AnalysisDatabase::set_text_if_changed(SourceFile file, SharedText text) {
  SharedText current = handle_.get(SOURCE_FILE_TEXT, file);
  // The pointer test settles the same shared text without reading it; only distinct objects are
  // compared byte by byte.
  if (current == text || *current == *text) return;
  handle_.set(SOURCE_FILE_TEXT, file, std::move(text), query::Durability::Low);
}

Result<SourceFile> AnalysisDatabase::source_file_for_path(const std::filesystem::path& path) {
  std::string key = path_key(path);
  if (std::optional<uint32_t> id = paths_->find(key)) return SourceFile{*id};
  // The disk is read under the key, not the path as given. A failure returns before create_file,
  // so no input is left without a text.
  Result<std::string> text = read_regular_text_file(key);
  if (!text) return failure(std::move(text.error()));
  return create_file(std::move(key), std::make_shared<const std::string>(std::move(*text)));
}

SourceFile AnalysisDatabase::set_file_text(const std::filesystem::path& path, SharedText text) {
  std::string key = path_key(path);
  if (std::optional<uint32_t> id = paths_->find(key)) {
    set_text_if_changed(SourceFile{*id}, std::move(text));
    return SourceFile{*id};
  }
  return create_file(std::move(key), std::move(text));
}

void AnalysisDatabase::reload_file_text(const std::filesystem::path& path) {
  std::optional<SourceFile> file = file_id_for_path(path);
  if (!file) return;
  // Cleared before the read, so the history goes even when the read fails. The next parse computed
  // for the file then finds no earlier one and parses in full.
  edit_log_->clear(file->value);
  Result<std::string> text = read_regular_text_file(path);
  if (!text) return;
  set_text_if_changed(*file, std::make_shared<const std::string>(std::move(*text)));
}

void AnalysisDatabase::record_text_edits(SourceFile file, std::optional<std::span<const syntax::SourceEdit>> edits) {
  edit_log_->record_text_edits(file.value, edits);
}

void AnalysisDatabase::cancel_and_wait() { handle_.cancel_and_wait(); }

void AnalysisDatabase::set_observer(query::Observer* observer) { handle_.set_observer(observer); }

}  // namespace quelm::db
