#pragma once
// The requests that await an answer from the background, on the main thread.
//
// A request that becomes a read job is recorded before the job leaves, with
// the URI of its document and the generation that document has then (a
// workspace request records neither). Three roads remove the entry: the
// response arriving at the main loop, the client's "$/cancelRequest", and a
// submission that fails. No timer removes entries: every job answers through
// its responder, even when it fails or is dropped.
//
// A response is current only while its document is open at the generation
// recorded: a close and reopen, or any change, makes it "document was
// modified", whatever versions the client gave.

#include <optional>
#include <string>
#include <string_view>

#include "protocol/message.hpp"
#include "server/jobs/read_job.hpp"
#include "server/lsp_state.hpp"
#include "server/responder.hpp"

namespace quelm::server {

// Records `id` (an id already pending takes the new entry) with the open
// document of `uri`, when given, and gives the responder for the job.
Responder register_pending_request(LspState& state, const protocol::RequestId& id, std::optional<std::string_view> uri);

// Hands the job to the analysis thread. When that thread has gone the entry
// is removed and the client answered -32603 "request failed: analysis
// thread is not running" at once.
void submit_read_job(LspState& state, ReadJob job);

// The -32602 answer, straight to the client.
void reply_invalid_params(const LspState& state, protocol::RequestId id, std::string message);

// What reaches the client of a response from the background: nothing when
// its request is not pending (cancelled or already answered), -32801
// "document was modified" when its document changed or closed since, else
// the response itself. Removes the entry.
std::optional<protocol::Response> judge_response(LspState& state, protocol::Response response);

// "$/cancelRequest": a pending request is answered -32800 "request
// cancelled"; its job still runs, and its response is dropped when it comes.
void cancel_request(LspState& state, const protocol::RequestId& id);

}  // namespace quelm::server
