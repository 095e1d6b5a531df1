#include "cli/lsp_road.hpp"

#include <chrono>

#include "server/run_server.hpp"
#include "transport/transport.hpp"

namespace quelm::cli {
namespace {

using namespace std::chrono_literals;

// After the session, each transport thread gets this long to finish: the
// writer to flush what is queued, the reader (which stops after "exit" or at
// the end of input) to end.
constexpr std::chrono::milliseconds TRANSPORT_JOIN_LIMIT = 1s;

}  // namespace

RoadOutcome lsp_road() {
  Result<transport::Transport> opened = transport::open_stdio_transport();
  if (!opened) return std::unexpected(RoadFailure(opened.error()));
  transport::Transport& transport = *opened;
  Result<server::SessionEnd> end = server::run_server(transport.connection);
  // Nothing is sent after the session: later sends (of any thread left behind) fail quietly.
  transport.connection.outgoing.close();
  transport.connection.incoming.reset();
  if (!end) {
    transport.threads.release();
    return std::unexpected(RoadFailure(end.error()));
  }
  if (Result<void> joined = transport.threads.join(TRANSPORT_JOIN_LIMIT); !joined) {
    return std::unexpected(RoadFailure(joined.error()));
  }
  return *end == server::SessionEnd::Clean ? 0u : 1u;
}

}  // namespace quelm::cli
