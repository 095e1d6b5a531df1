#pragma once
// Which document the analysis thread lints next. It keeps the newest update
// per URI and runs one lint at a time, the most recently updated document
// first.
//
// Updates are judged by their generation, never by the client's version
// (which may go down): a newer generation replaces the queued update, its
// edits appended to the queued ones (none when either has none); an equal
// generation is a re-send of the same text and only brings its lint
// configuration; an older one is dropped.
//
// A newer update of the document being linted starts at once: the running
// lint is marked superseded, stops at its next check, and its result, should
// it still come, is stale and dropped by the main thread.

#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>

#include "server/document_update.hpp"

namespace quelm::server {

struct ScheduledLint {
  DocumentUpdate update;
  // Set when a newer update of the same document overtakes this one.
  std::shared_ptr<std::atomic<bool>> superseded;
};

class DiagnosticsSchedule {
 public:
  void queue(DocumentUpdate update);
  // The lint of (uri, generation) has ended.
  void done(const std::string& uri, uint64_t generation);
  // The next lint to start, or none while one runs and nothing overtakes it.
  std::optional<ScheduledLint> next();

  size_t pending_count() const { return pending_.size(); }
  bool in_flight() const { return flight_.has_value(); }

 private:
  struct InFlight {
    std::string uri;
    uint64_t generation = 0;
    std::shared_ptr<std::atomic<bool>> superseded;
  };
  ScheduledLint start(std::string uri);

  std::unordered_map<std::string, DocumentUpdate> pending_;
  std::optional<InFlight> flight_;
  std::optional<std::string> last_updated_;
};

}  // namespace quelm::server
