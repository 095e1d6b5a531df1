#pragma once
// The documents the client has open, keyed by the exact text of their URI,
// each with the version the client sent last, its kind and a generation.
//
// The generation is one 64-bit count of the whole map, raised at every open
// and every applied change, so two states of any documents never share one.
// Results computed in the background carry the generation they were made
// for and are judged by it, not by the client's version: versions are stored
// as sent, may go down, and a reopened document may start again at 1.
//
// A document's buffer is shared with background work by reference; it is
// edited in place only while the map holds the sole reference, otherwise on a
// private copy (copy-on-write), so no holder sees its text change.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "common/result.hpp"
#include "server/documents/document_kind.hpp"
#include "text/content_changes.hpp"
#include "text/text_buffer.hpp"

namespace quelm::server {

using OpenDocument = text::TextBuffer;
using SharedDocument = std::shared_ptr<const OpenDocument>;

struct DocumentEntry {
  std::shared_ptr<OpenDocument> document;
  int32_t version = 0;
  DocumentKind kind = DocumentKind::Julia;
  uint64_t generation = 0;
};

// "could not apply the changes to {uri}; reopen the document": the warning
// for a document the server forgot because it could not follow the client.
std::string unfollowed_document_warning(std::string_view uri);

enum class ChangeStatus : uint8_t {
  NotOpen,  // nothing changed
  Applied,  // text, version and generation updated
  // No content changes: the version is taken, the text and its generation
  // stay, so answers computed for the text still count. Neovim sends such a
  // change when its debounce timer fires during a flush.
  Unchanged,
  Refused,  // the changes could not apply: the document was forgotten
};

struct ChangeOutcome {
  ChangeStatus status = ChangeStatus::NotOpen;
  // Of Applied: the byte edits, none after a whole-text change.
  std::optional<std::vector<text::ByteEdit>> edits;
  // Of Refused: why.
  std::string reason;
};

class OpenDocuments {
 public:
  // Opens or reopens (a reopened entry's old buffer is released; other
  // holders keep it). A text of 4 GiB or more is refused and the URI
  // forgotten, opened or not before.
  Result<void> open(std::string uri, std::string text, int32_t version, DocumentKind kind);

  // Applies a didChange. A list that cannot apply (a range that ends
  // before it starts, a result of 4 GiB or more) forgets the document:
  // later changes would apply to a text the client no longer has.
  ChangeOutcome change(std::string_view uri, int32_t version, std::vector<text::ContentChange> changes,
                       text::PositionEncoding encoding);

  // Whether an entry was removed.
  bool close(std::string_view uri);

  const DocumentEntry* find(std::string_view uri) const;
  // A new reference to the buffer of an entry of that kind, or null.
  SharedDocument share(std::string_view uri, DocumentKind kind) const;

  bool empty() const { return entries_.empty(); }
  // The generation given last: every later open or change gets a higher one.
  uint64_t last_generation() const { return generation_; }
  // Every entry, in the map's order.
  void for_each(const std::function<void(const std::string&, const DocumentEntry&)>& visit) const;

 private:
  struct UriHash {
    using is_transparent = void;
    size_t operator()(std::string_view uri) const { return std::hash<std::string_view>()(uri); }
  };
  DocumentEntry* find_mutable(std::string_view uri);

  std::unordered_map<std::string, DocumentEntry, UriHash, std::equal_to<>> entries_;
  uint64_t generation_ = 0;
};

}  // namespace quelm::server
