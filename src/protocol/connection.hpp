#pragma once
// A connection to the client as the server sees it: messages from the client
// on one channel, messages to it on another. Whoever carries the bytes (the
// stdio transport, a test) owns the other ends.
//
// The incoming channel closes when the client's input ends. Closing the
// outgoing channel lets its writer finish what is queued and stop; sends
// after that fail, and the server ignores such failures.

#include "common/channel.hpp"
#include "protocol/message.hpp"

namespace quelm::protocol {

struct Connection {
  Receiver<Message> incoming;
  Sender<Message> outgoing;
};

}  // namespace quelm::protocol
