/*
 * Keeps the pending map in step with the answers sent to the client. Registering adds an entry; a
 * judged response, a cancellation or a failed submission erases it, and whichever comes first
 * decides the answer. The main thread alone touches the map, so no lock is needed.
 */
#include "server/pending_requests.hpp"

#include "protocol/error_codes.hpp"

namespace quelm::server {
namespace {

// Empty when the document is not open, which differs from every recorded generation.
std::optional<uint64_t> open_generation(const LspState& state, std::string_view uri) {
  if (!state.documents) return std::nullopt;
  const DocumentEntry* entry = state.documents->sync().documents().find(uri);
  if (entry == nullptr) return std::nullopt;
  return entry->generation;
}

}  // namespace

Responder register_pending_request(LspState& state, const protocol::RequestId& id,
                                   std::optional<std::string_view> uri) {
  PendingRequest entry;
  if (uri) {
    entry.uri = std::string(*uri);
    entry.generation = open_generation(state, *uri);
  }
  state.pending.insert_or_assign(id, std::move(entry));
  return Responder(id, state.outbound_sender);
}

void submit_read_job(LspState& state, ReadJob job) {
  if (state.read_sender.send_or_keep(job)) return;
  // The failed send left the job here, so its responder can be withdrawn and the request answered
  // from this thread.
  protocol::RequestId id = job_responder(job).withdraw();
  state.pending.erase(id);
  state.send(protocol::error_response(std::move(id), protocol::INTERNAL_ERROR,
                                      "request failed: analysis thread is not running"));
}

void reply_invalid_params(const LspState& state, protocol::RequestId id, std::string message) {
  state.send(protocol::error_response(std::move(id), protocol::INVALID_PARAMS, std::move(message)));
}

std::optional<protocol::Response> judge_response(LspState& state, protocol::Response response) {
  if (!response.id) return std::nullopt;
  auto found = state.pending.find(*response.id);
  if (found == state.pending.end()) return std::nullopt;
  PendingRequest entry = std::move(found->second);
  state.pending.erase(found);
  // Without a recorded generation there is nothing to compare, so the response passes.
  if (!entry.uri || !entry.generation) return response;
  // Recorded at 4, a response passes at 4 but not at 5 or after a close.
  if (open_generation(state, *entry.uri) == entry.generation) return response;
  return protocol::error_response(std::move(response.id), protocol::CONTENT_MODIFIED, "document was modified");
}

void cancel_request(LspState& state, const protocol::RequestId& id) {
  if (state.pending.erase(id) == 0) return;
  state.send(protocol::error_response(id, protocol::REQUEST_CANCELLED, "request cancelled"));
}

}  // namespace quelm::server
