#pragma once
// A main-thread state wired to channels the test reads: what reaches the
// client, the jobs handed to the analysis thread and the background's
// answers on the outbound channel.

#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "server/documents/document_notifications.hpp"
#include "server/handle_message.hpp"
#include "server/lsp_state.hpp"

namespace quelm::server::test_harness {

template <class T>
std::optional<T> take_one(const Receiver<T>& receiver) {
  TryRecv<T> got = receiver.try_recv();
  return std::move(got.value);
}

class RequestHarness {
 public:
  RequestHarness() {
    state.client = client.sender;
    state.outbound_sender = outbound.sender;
    state.update_sender = updates.sender;
    state.read_sender = reads.sender;
    state.reindex_sender = reindex.sender;
    state.documents = std::make_unique<DocumentState>(client.sender, updates.sender, reindex.sender,
                                                      text::PositionEncoding::Utf16, false);
  }
  // A state whose documents were made for a client that pulls diagnostics.
  void pull_diagnostics(bool refresh_support) {
    state.pull_diagnostics = true;
    state.diagnostic_refresh_support = refresh_support;
    state.documents = std::make_unique<DocumentState>(client.sender, updates.sender, reindex.sender,
                                                      text::PositionEncoding::Utf16, true);
    connect_pull_refresh(state);
  }

  void open(const std::string& uri, const std::string& text, int32_t version = 1) {
    notify("textDocument/didOpen",
           {{"textDocument", {{"uri", uri}, {"languageId", "julia"}, {"version", version}, {"text", text}}}});
  }
  void change(const std::string& uri, const std::string& text, int32_t version) {
    notify("textDocument/didChange",
           {{"textDocument", {{"uri", uri}, {"version", version}}}, {"contentChanges", {{{"text", text}}}}});
  }
  void close(const std::string& uri) { notify("textDocument/didClose", {{"textDocument", {{"uri", uri}}}}); }
  void notify(const char* method, nlohmann::json params) {
    protocol::Notification notification{method, std::move(params)};
    on_notification(state, notification);
  }

  void request(protocol::RequestId id, const std::string& method, nlohmann::json params) {
    protocol::Request request{std::move(id), method, std::move(params)};
    guarded_request(state, request, on_request);
  }

  // The next response to the client; notifications (publishes) are skipped.
  std::optional<protocol::Response> client_response() {
    while (std::optional<protocol::Message> message = take_one(client.receiver)) {
      if (auto* response = std::get_if<protocol::Response>(&*message)) return std::move(*response);
    }
    return std::nullopt;
  }

  std::optional<ReadJob> job() { return take_one(reads.receiver); }

  // Hands what the background answered to the main loop, as it would.
  void deliver_outbound() {
    while (std::optional<OutboundMessage> message = take_one(outbound.receiver))
      on_outbound(state, std::move(*message));
  }

  Channel<protocol::Message> client = make_channel<protocol::Message>();
  Channel<OutboundMessage> outbound = make_channel<OutboundMessage>();
  Channel<DocumentUpdate> updates = make_channel<DocumentUpdate>();
  Channel<ReindexRequest> reindex = make_channel<ReindexRequest>();
  Channel<ReadJob> reads = make_channel<ReadJob>();
  LspState state;
};

}  // namespace quelm::server::test_harness
