/*
 * Turns the outbox calls of the document sync into messages for the rest of the server:
 * diagnostics and warnings to the client, updates to analysis, requests to the index loader, and
 * reloads, project texts and renames to the sync channel. Asking for a new pull is the exception,
 * a plain callback. Callers get no result back, so they cannot learn that a send failed.
 */
#include "server/documents/document_state.hpp"

#include <utility>

#include "protocol/document_notifications.hpp"
#include "protocol/server_messages.hpp"

namespace quelm::server {

// The outbox is declared before the sync, so it is already constructed when it is passed on here;
// swapping the two members would break that.
DocumentState::DocumentState(Sender<protocol::Message> client, Sender<DocumentUpdate> updates,
                             Sender<ReindexRequest> reindex, text::PositionEncoding encoding, bool pull_diagnostics)
    : outbox_(std::move(client), std::move(updates), std::move(reindex)), sync_(outbox_, encoding, pull_diagnostics) {}

// Sends that fail (the transport or the analysis thread has gone) are ignored.
void DocumentState::Outbox::publish(const std::string& uri, DiagnosticList diagnostics,
                                    std::optional<int32_t> version) {
  (void)client_.send(protocol::publish_diagnostics(uri, diagnostics, version));
}

void DocumentState::Outbox::warn(std::string text) {
  (void)client_.send(protocol::warning_log_message(std::move(text)));
}

void DocumentState::Outbox::send_update(DocumentUpdate update) { (void)updates_.send(std::move(update)); }

void DocumentState::Outbox::send_reindex(ReindexRequest request) { (void)reindex_.send(std::move(request)); }

void DocumentState::Outbox::send_reindexes(std::vector<ReindexRequest> requests) {
  (void)reindex_.send_all(std::move(requests));
}

void DocumentState::Outbox::reload(const std::filesystem::path& file, uint64_t up_to_generation) {
  (void)sync_.send(SyncMessage{SyncMessage::Reload{file, up_to_generation}});
}

// The re-index sender goes along in the message and is not moved, as this outbox still needs it
// for its own requests.
void DocumentState::Outbox::renamed(std::vector<protocol::FileRename> renames,
                                    std::vector<std::filesystem::path> open_projects) {
  (void)sync_.send(SyncMessage{SyncMessage::FileRenames{reindex_, std::move(renames), std::move(open_projects)}});
}

// Calling an empty std::function throws, hence the test while no refresh is set.
void DocumentState::Outbox::ask_client_to_pull() {
  if (pull_refresh_) pull_refresh_();
}

// The text travels as a shared pointer to const, so the string itself is not copied.
void DocumentState::Outbox::project_text(const std::filesystem::path& file, std::shared_ptr<const std::string> text) {
  (void)sync_.send(SyncMessage{SyncMessage::ProjectText{file, std::move(text)}});
}

}  // namespace quelm::server
