#pragma once
// A seeded stream of hostile input for `quelm lsp`, after its handshake:
// framing faults, bad JSON, bodies that are no message, invalid ids,
// unknown methods and methods that are no text, every served method with
// wrong parameters, valid requests with positions up to 2^32-1,
// cancellations of unknown and of
// live ids, notifications for documents never opened, changes that cannot
// apply, and requests on unopened, project and manifest documents.
//
// A request whose "params" is a number or a text is a request all the same:
// its method refuses the params, and the answer carries its id.
//
// The stream keeps a Julia document open at its end, so a client can check
// the server still formats.

#include <cstdint>
#include <set>
#include <string>

namespace quelm::testing {

struct HostileStream {
  // The bytes to write, framed or not.
  std::string bytes;
  // The ids (as compact JSON text) of the well-framed requests: each must
  // get exactly one response.
  std::set<std::string> request_ids;
  // Those of them whose params are neither structured nor absent: each must
  // be answered -32602 (or -32601 for a method that is not served).
  std::set<std::string> scalar_params_ids;
  // A document open once the stream has been read.
  std::string julia_uri;
  uint32_t messages = 0;
};

HostileStream hostile_stream(uint32_t seed, uint32_t messages);

// One Content-Length frame.
std::string lsp_frame(const std::string& body);

}  // namespace quelm::testing
