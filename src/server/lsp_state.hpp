#pragma once
// The main thread's whole state. No other thread reads or writes it: the
// background reaches the main thread only through the outbound channel, and
// the main thread reaches the background only through the channels here.
// Releasing the state closes the main thread's ends of those channels.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>

#include "protocol/message.hpp"
#include "server/analysis/registry_worker.hpp"
#include "server/channels.hpp"
#include "server/documents/document_state.hpp"
#include "server/jobs/read_job.hpp"
#include "text/line_index.hpp"

namespace quelm::server {

// A request handed to the background, until its response comes back. A
// request on a document records its URI and the generation the document had
// then; a workspace request records neither.
struct PendingRequest {
  std::optional<std::string> uri;
  std::optional<uint64_t> generation;
};

struct LspState {
  // Every message of the main thread to the client goes through here. A send
  // fails only when the transport has gone; such failures are ignored.
  Sender<protocol::Message> client;
  Sender<OutboundMessage> outbound_sender;
  Sender<DocumentUpdate> update_sender;
  Sender<ReadJob> read_sender;
  // To the index loader; without a workspace root none runs, its receiver is
  // gone and these sends fail quietly.
  Sender<ReindexRequest> reindex_sender;
  Sender<SyncMessage> sync_sender;

  std::unordered_map<protocol::RequestId, PendingRequest> pending;
  // The open documents, their configuration and stored diagnostics.
  std::unique_ptr<DocumentState> documents;
  // Started by the first project-file request that needs the registries.
  std::optional<RegistryWorker> registry_pool;

  uint64_t refresh_counter = 0;
  text::PositionEncoding encoding = text::PositionEncoding::Utf16;
  bool pull_diagnostics = false;
  bool diagnostic_refresh_support = false;
  bool inlay_hint_refresh_support = false;
  // Hover texts go out as plain text.
  bool plain_text_hover = false;

  // Sends to the client, ignoring a transport that has gone.
  void send(protocol::Message message) const { (void)client.send(std::move(message)); }
};

}  // namespace quelm::server
