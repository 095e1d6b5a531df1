#pragma once
// The one answer to one request, from whichever thread computes it. A
// responder holds the request id and a sending end of the outbound channel,
// and sends exactly one response there: the one its owner gives, or, when it
// is released unanswered (its task failed, was dropped, or never ran because
// the pool had closed), -32603 "request failed: {}" with the failure's text,
// or "request failed" when none is known. The main loop judges the response
// like any other: a cancelled or stale request never reaches the client.

#include <optional>
#include <string>
#include <string_view>

#include "protocol/message.hpp"
#include "server/channels.hpp"

namespace quelm::server {

class Responder {
 public:
  Responder(protocol::RequestId id, Sender<OutboundMessage> outbound);
  Responder(Responder&& other) noexcept;
  Responder& operator=(Responder&& other) noexcept;
  Responder(const Responder&) = delete;
  Responder& operator=(const Responder&) = delete;
  ~Responder();

  // The success response with `result` (null is a result).
  void respond(nlohmann::json result);
  // The success response with a result already written as JSON text.
  void respond_text(std::string result_text);
  void respond_error(int32_t code, std::string message);
  // -32603 "request failed: {why}".
  void fail(std::string_view why);

  // None once answered or withdrawn.
  const std::optional<protocol::RequestId>& id() const { return id_; }
  bool answered() const { return !id_.has_value(); }
  // Gives the id up without sending anything: for a request that the main
  // thread answers itself.
  protocol::RequestId withdraw();

 private:
  void fail_unanswered();
  void send(protocol::Response response);

  std::optional<protocol::RequestId> id_;
  Sender<OutboundMessage> outbound_;
};

}  // namespace quelm::server
