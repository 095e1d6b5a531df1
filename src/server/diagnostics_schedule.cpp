/*
 * Moves each update from pending_ to flight_: queue() merges it in, next() hands it out through
 * start(), and done() frees the slot. Until done() names the lint in flight, next() yields only a
 * newer update of that same document.
 */
#include "server/diagnostics_schedule.hpp"

#include <utility>

namespace quelm::server {

namespace {

// The edits from the older update's text to the newer one's.
std::optional<std::vector<text::ByteEdit>> joined_edits(std::optional<std::vector<text::ByteEdit>> older,
                                                        std::optional<std::vector<text::ByteEdit>> newer) {
  if (!older || !newer) return std::nullopt;
  older->reserve(older->size() + newer->size());
  for (text::ByteEdit& edit : *newer) older->push_back(std::move(edit));
  return older;
}

}  // namespace

void DiagnosticsSchedule::queue(DocumentUpdate update) {
  last_updated_ = update.uri;
  auto found = pending_.find(update.uri);
  if (found == pending_.end()) {
    std::string uri = update.uri;
    pending_.emplace(std::move(uri), std::move(update));
    return;
  }
  DocumentUpdate& queued = found->second;
  if (update.generation < queued.generation) return;
  if (update.generation == queued.generation) {
    queued.lint = std::move(update.lint);
    return;
  }
  // Must come before queued is overwritten, as it takes the queued edits: those from 4 to 5, then
  // those from 5 to 6, lead from 4 to 6.
  update.edits = joined_edits(std::move(queued.edits), std::move(update.edits));
  queued = std::move(update);
}

void DiagnosticsSchedule::done(const std::string& uri, uint64_t generation) {
  // An overtaken lint ends after its successor took the slot: if 6 replaced 5, done(uri, 5) must
  // leave 6 in flight.
  if (flight_ && flight_->uri == uri && flight_->generation == generation) flight_.reset();
}

// The URI must be pending, since the lookup is not checked. It is taken by value because the erase
// destroys the map's own key.
ScheduledLint DiagnosticsSchedule::start(std::string uri) {
  auto found = pending_.find(uri);
  ScheduledLint lint{std::move(found->second), std::make_shared<std::atomic<bool>>(false)};
  pending_.erase(found);
  flight_ = InFlight{std::move(uri), lint.update.generation, lint.superseded};
  return lint;
}

std::optional<ScheduledLint> DiagnosticsSchedule::next() {
  if (pending_.empty()) return std::nullopt;
  if (flight_) {
    auto found = pending_.find(flight_->uri);
    if (found == pending_.end() || found->second.generation <= flight_->generation) return std::nullopt;
    flight_->superseded->store(true, std::memory_order_relaxed);
    std::string uri = flight_->uri;
    return start(std::move(uri));
  }
  if (last_updated_ && pending_.contains(*last_updated_)) return start(*last_updated_);
  return start(pending_.begin()->first);
}

}  // namespace quelm::server
