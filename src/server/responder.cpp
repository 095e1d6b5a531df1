/*
 * Keeps the promise of one answer per request through a single piece of state: `id_` is set
 * exactly while an answer is owed. Every answer takes the id and goes through `send`, which clears
 * it; the destructor and move assignment answer for an id that is still set.
 */
#include "server/responder.hpp"

#include <fmt/format.h>

#include "common/invariant.hpp"
#include "protocol/error_codes.hpp"

namespace quelm::server {

Responder::Responder(protocol::RequestId id, Sender<OutboundMessage> outbound)
    : id_(std::move(id)), outbound_(std::move(outbound)) {}

// A moved-from responder has nothing left to answer.
Responder::Responder(Responder&& other) noexcept
    : id_(std::exchange(other.id_, std::nullopt)), outbound_(std::move(other.outbound_)) {}

// The request held so far would be lost by the overwrite, so it is answered first. Nothing may
// escape a noexcept function, hence the empty catch.
Responder& Responder::operator=(Responder&& other) noexcept {
  if (this != &other) {
    if (id_) {
      try {
        fail_unanswered();
      } catch (...) {
      }
    }
    // Moving an optional leaves the source engaged, so the exchange empties it; otherwise both
    // responders would answer.
    id_ = std::exchange(other.id_, std::nullopt);
    outbound_ = std::move(other.outbound_);
  }
  return *this;
}

Responder::~Responder() {
  if (!id_) return;
  try {
    fail_unanswered();
  } catch (...) {
    // Out of memory while failing: the request stays pending until cancelled.
  }
}

void Responder::fail_unanswered() {
  send(protocol::error_response(std::move(*id_), protocol::INTERNAL_ERROR, "request failed"));
}

void Responder::respond(nlohmann::json result) {
  if (!id_) invariant_failed("a request answered twice");
  send(protocol::success_response(std::move(*id_), std::move(result)));
}

void Responder::respond_text(std::string result_text) {
  if (!id_) invariant_failed("a request answered twice");
  send(protocol::success_response_text(std::move(*id_), std::move(result_text)));
}

void Responder::respond_error(int32_t code, std::string message) {
  if (!id_) invariant_failed("a request answered twice");
  send(protocol::error_response(std::move(*id_), code, std::move(message)));
}

void Responder::fail(std::string_view why) {
  respond_error(protocol::INTERNAL_ERROR, fmt::format("request failed: {}", why));
}

protocol::RequestId Responder::withdraw() {
  if (!id_) invariant_failed("a request withdrawn after its answer");
  protocol::RequestId id = std::move(*id_);
  // The move above leaves the optional engaged; without the reset the destructor would still send
  // an error.
  id_.reset();
  return id;
}

void Responder::send(protocol::Response response) {
  // Cleared before sending, so a send that throws is not followed by a second answer from the
  // destructor.
  id_.reset();
  // A main loop that has gone wants no answer.
  (void)outbound_.send(OutboundMessage{std::move(response)});
}

}  // namespace quelm::server
