#pragma once
// The session's open documents with the ends their notifications use: the
// client, for publishes and warnings, the analysis thread, for updates, and
// the index loader, for re-index requests.

#include <functional>
#include <memory>

#include "common/channel.hpp"
#include "protocol/message.hpp"
#include "server/channels.hpp"
#include "server/documents/document_sync.hpp"

namespace quelm::server {

class DocumentState {
 public:
  DocumentState(Sender<protocol::Message> client, Sender<DocumentUpdate> updates, Sender<ReindexRequest> reindex,
                text::PositionEncoding encoding, bool pull_diagnostics);
  // Where reloads, project-file texts and renames go; none: they are not sent.
  void set_sync_sender(Sender<SyncMessage> sync) { outbox_.sync_ = std::move(sync); }
  // What asks a client that pulls diagnostics to pull again; none: nothing.
  void set_pull_refresh(std::function<void()> refresh) { outbox_.pull_refresh_ = std::move(refresh); }

  DocumentSync& sync() { return sync_; }

 private:
  class Outbox : public SyncOutbox {
   public:
    Outbox(Sender<protocol::Message> client, Sender<DocumentUpdate> updates, Sender<ReindexRequest> reindex)
        : client_(std::move(client)), updates_(std::move(updates)), reindex_(std::move(reindex)) {}
    void publish(const std::string& uri, DiagnosticList diagnostics, std::optional<int32_t> version) override;
    void warn(std::string text) override;
    void send_update(DocumentUpdate update) override;
    void send_reindex(ReindexRequest request) override;
    void send_reindexes(std::vector<ReindexRequest> requests) override;
    void reload(const std::filesystem::path& file, uint64_t up_to_generation) override;
    void project_text(const std::filesystem::path& file, std::shared_ptr<const std::string> text) override;
    void renamed(std::vector<protocol::FileRename> renames, std::vector<std::filesystem::path> open_projects) override;
    void ask_client_to_pull() override;

    Sender<SyncMessage> sync_;
    std::function<void()> pull_refresh_;

   private:
    Sender<protocol::Message> client_;
    Sender<DocumentUpdate> updates_;
    Sender<ReindexRequest> reindex_;
  };

  Outbox outbox_;
  DocumentSync sync_;
};

}  // namespace quelm::server
