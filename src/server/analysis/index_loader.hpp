#pragma once
// The thread "quelm-index-loader": it resolves the Julia environment of each
// workspace root and the members of its workspace (`[workspace] projects`,
// `[sources]` paths), publishes the findings on each project file as that
// file's project diagnostics, warns once of a root with Julia files but no
// package, builds the library index on its own pool ("quelm-index-0", ...)
// with the workspace's test and documentation scripts, and hands it to the
// analysis thread; then it waits
// for re-index requests. A path re-harvests the one package whose "src"
// folder holds it (the innermost); no path repeats the whole pass.
//
// Requests are taken in bursts: after one, everything already queued is
// taken too. A full request among them gives one full pass; otherwise each
// package they name is harvested once, in order of first mention. So a
// branch switch that touches 500 files harvests each package once, not 500
// times.
//
// Each pass runs under a guard: a broken invariant in it is logged, the open
// progress sequence ends with "Indexing failed", and when no index has gone
// out yet the built-in Base and Core go out as one, so that the analysis
// thread is never left without a library; the loader then waits on.
//
// It ends when the re-index channel is closed and drained, when the
// analysis thread's library input is gone, or when its pool cannot be built.

#include <cstddef>
#include <filesystem>
#include <functional>
#include <optional>
#include <string_view>
#include <vector>

#include "common/channel.hpp"
#include "common/parallel.hpp"
#include "common/thread.hpp"
#include "protocol/message.hpp"
#include "server/channels.hpp"
#include "text/line_index.hpp"

namespace quelm::server {

inline constexpr std::string_view SERVER_LOG_TARGET = "quelm::lsp::server";

struct IndexLoaderStart {
  Sender<OutboundMessage> outbound;
  Sender<LibraryUpdate> library;
  // The transport writer's queue, only when the client supports work-done
  // progress.
  std::optional<Sender<protocol::Message>> progress;
  Receiver<ReindexRequest> reindex;
  std::vector<std::filesystem::path> roots;
  text::PositionEncoding encoding = text::PositionEncoding::Utf16;

  // Test seams, unused by the program. `make_pool` replaces the pool of half
  // the processors; `inside_pass` runs in each pass once its progress has
  // begun, with the pass's label ("full pass", "package re-index"), and may
  // throw.
  std::function<Result<WorkerPool>()> make_pool;
  std::function<void(std::string_view label)> inside_pass;
};

// The harvest pool: half of `processors` (at least 1) workers named
// "quelm-index-0", "quelm-index-1", ...
Result<WorkerPool> make_index_pool(size_t processors);

// The thread body; returns when the loader ends.
void index_loader_main(IndexLoaderStart start);

// Starts "quelm-index-loader" on a large stack; failing to is a broken
// invariant.
Thread spawn_index_loader(IndexLoaderStart start);

}  // namespace quelm::server
