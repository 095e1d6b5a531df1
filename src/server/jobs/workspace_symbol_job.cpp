// Workspace symbols. The packages are taken from the snapshot,
// which is then released: the search reads only the summaries and the disk.

#include <nlohmann/json.hpp>

#include "ide/workspace_symbols.hpp"
#include "protocol/text_edit.hpp"
#include "server/jobs/read_jobs.hpp"

namespace quelm::server {

using namespace ide;

void run_job(jobs::WorkspaceSymbols& job, const ReadContext& context) {
  std::vector<WorkspacePackage> packages = workspace_packages(context.snapshot);
  context.release_snapshot();
  nlohmann::json out = nlohmann::json::array();
  workspace_symbols(packages, job.query, context.encoding, [&](WorkspaceSymbol symbol) {
    nlohmann::json item = {{"name", std::move(symbol.name)}, {"kind", static_cast<int>(symbol.kind)}};
    if (symbol.container_name) item["containerName"] = std::move(*symbol.container_name);
    item["location"] = protocol::location_json(symbol.location);
    out.push_back(std::move(item));
  });
  job.responder.respond(std::move(out));
}

}  // namespace quelm::server
