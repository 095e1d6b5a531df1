#pragma once
// The jobs of a `Project.toml`'s compat hints and actions, which read the
// package registries: they run on the registry worker and always answer
// their request (see registry_worker.hpp).

#include <memory>
#include <span>
#include <vector>

#include <nlohmann/json.hpp>

#include "ide/project_file/project_updates.hpp"
#include "server/analysis/registry_worker.hpp"
#include "server/documents/open_documents.hpp"
#include "server/responder.hpp"

namespace quelm::server {

using ide::CompatEntry;
using ide::ProjectInlayHint;

// The compat part of an inlay-hint request, handed over by a read worker
// with the installed-version hints it computed.
struct CompatHintsJob {
  Responder responder;
  std::vector<ProjectInlayHint> installed;
  SharedDocument document;
  protocol::LspRange range;
  text::PositionEncoding encoding = text::PositionEncoding::Utf16;
  RegistryInputs registry;
};

// A code-action request, submitted by the main thread.
struct CompatActionsJob {
  Responder responder;
  SharedDocument document;
  std::string uri;
  protocol::LspRange range;
  text::PositionEncoding encoding = text::PositionEncoding::Utf16;
  RegistryInputs registry;
};

// The registry data of the entries' packages, read under the cache's lock.
env::Registry read_compat_registries(const RegistryInputs& registry, std::span<const CompatEntry> entries);

// The protocol form of the hints.
nlohmann::json inlay_hints_json(std::span<const ProjectInlayHint> hints);

// The tasks answer their request; one that fails answers its fallback (the
// installed-version hints, or []) before the failure goes on to the pool.
Task project_compat_inlay_hints_task(std::shared_ptr<CompatHintsJob> job);
Task project_compat_code_actions_task(std::shared_ptr<CompatActionsJob> job);

// Queues the task on the registry worker; when the worker cannot take it the
// caller answers the fallback itself. Whether it was queued.
bool submit_compat_hints(const TaskPool& pool, CompatHintsJob job);
bool submit_compat_actions(const TaskPool& pool, CompatActionsJob job);

}  // namespace quelm::server
