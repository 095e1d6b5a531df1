/*
 * Keeps the open documents and hands out their generations. `open` and `change` are the two places
 * that raise the counter, and both do so only once the new text is accepted; a refused text
 * removes the entry. Buffers given out by `share` or copied from an entry raise the reference
 * count that `change` tests before it edits in place.
 */
#include "server/documents/open_documents.hpp"

#include <utility>

#include <fmt/format.h>

namespace quelm::server {

std::string unfollowed_document_warning(std::string_view uri) {
  return fmt::format("could not apply the changes to {}; reopen the document", uri);
}

Result<void> OpenDocuments::open(std::string uri, std::string text, int32_t version, DocumentKind kind) {
  if (text.size() >= text::MAX_BUFFER_BYTES) {
    // An older entry of this URI must go too, as its text is no longer the client's.
    close(uri);
    return failure("the text of {} is 4 GiB or larger", uri);
  }
  // The counter outlives closed entries: a document closed at generation 4 and reopened gets 5 or
  // more, even if its version is 1 again.
  DocumentEntry entry{std::make_shared<OpenDocument>(std::move(text)), version, kind, ++generation_};
  entries_.insert_or_assign(std::move(uri), std::move(entry));
  return {};
}

ChangeOutcome OpenDocuments::change(std::string_view uri, int32_t version, std::vector<text::ContentChange> changes,
                                    text::PositionEncoding encoding) {
  DocumentEntry* entry = find_mutable(uri);
  // The default outcome is `NotOpen`.
  if (!entry) return {};
  if (changes.empty()) {
    // The generation stays, so a lint under way for this text is still accepted.
    entry->version = version;
    return {ChangeStatus::Unchanged, std::vector<text::ByteEdit>{}, {}};
  }
  // Only the main thread makes references, so a count of one stays one
  // while the buffer is edited in place.
  if (entry->document.use_count() != 1) entry->document = std::make_shared<OpenDocument>(*entry->document);
  Result<std::optional<std::vector<text::ByteEdit>>> edits =
      text::apply_content_changes(*entry->document, std::move(changes), encoding);
  if (!edits) {
    close(uri);
    return {ChangeStatus::Refused, std::nullopt, std::move(edits.error())};
  }
  entry->version = version;
  entry->generation = ++generation_;
  return {ChangeStatus::Applied, std::move(*edits), {}};
}

bool OpenDocuments::close(std::string_view uri) {
  auto found = entries_.find(uri);
  if (found == entries_.end()) return false;
  entries_.erase(found);
  return true;
}

const DocumentEntry* OpenDocuments::find(std::string_view uri) const {
  auto found = entries_.find(uri);
  return found == entries_.end() ? nullptr : &found->second;
}

DocumentEntry* OpenDocuments::find_mutable(std::string_view uri) {
  auto found = entries_.find(uri);
  return found == entries_.end() ? nullptr : &found->second;
}

SharedDocument OpenDocuments::share(std::string_view uri, DocumentKind kind) const {
  const DocumentEntry* entry = find(uri);
  if (!entry || entry->kind != kind) return nullptr;
  // Holding the result makes the next `change` of this document copy the buffer.
  return entry->document;
}

void OpenDocuments::for_each(const std::function<void(const std::string&, const DocumentEntry&)>& visit) const {
  for (const auto& [uri, entry] : entries_) visit(uri, entry);
}

}  // namespace quelm::server
