#pragma once
// What travels between the main thread and the background threads. Every
// channel is unbounded, so no sender ever waits for its receiver.
//
//   outbound  OutboundMessage   LspState, analysis thread, read tasks -> main loop
//   update    DocumentUpdate    LspState -> analysis thread ("analyze")
//   read      ReadJob           LspState -> analysis thread ("read-dispatch")
//   library   LibraryUpdate     index loader -> analysis thread ("library")
//   re-index  ReindexRequest    LspState -> index loader
//   sync      SyncMessage       LspState -> analysis thread ("sync")
//   done      DiagnosticsDone   diagnostics tasks -> analysis thread ("done")

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <variant>
#include <vector>

#include "common/channel.hpp"
#include "protocol/message.hpp"
#include "text/content_changes.hpp"
#include "text/text_buffer.hpp"
#include "text/uri.hpp"

namespace quelm::server {

// A message for the main loop from another thread. Responses to requests
// that went to the background come back this way.
struct OutboundMessage {
  std::variant<protocol::Response> value;
};

// A Julia document's new state for the analysis thread.
struct DocumentUpdate {
  std::filesystem::path path;
  // The byte edits since the last update; none when the whole text is new.
  std::optional<std::vector<text::ByteEdit>> edits;
  text::Uri uri;
  std::shared_ptr<const text::TextBuffer> document;
  int32_t version = 0;
};

// A request handed to the background; its response comes back on `outbound`.
struct ReadJob {
  protocol::RequestId id;
  Sender<OutboundMessage> outbound;
  std::optional<std::filesystem::path> path;
};

// What the index loader hands the analysis thread when an index is ready.
struct LibraryUpdate {
  std::vector<std::filesystem::path> roots;
};

// A path for the index loader to index again; none for the whole workspace.
struct ReindexRequest {
  std::optional<std::filesystem::path> path;
};

// A file the analysis thread reads again from disk.
struct SyncMessage {
  std::filesystem::path path;
};

// A diagnostics task has finished with the document of `path`.
struct DiagnosticsDone {
  std::filesystem::path path;
};

}  // namespace quelm::server
