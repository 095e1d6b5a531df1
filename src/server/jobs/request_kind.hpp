#pragma once
// What a read-job kind says of the request it serves, on one line of the
// kind's own struct, so the read-job variant is the one list of the kinds:
//
//   static constexpr RequestKind REQUEST{"textDocument/hover", CancelledAnswer::Null};
//
// The method routes the request: the first kind of the variant that carries
// a method names its handler, which may submit any kind of that method
// (hover on a Julia document or on a `Project.toml`). The cancelled answer is
// what the kind answers when a cancelled query ends it with no way to run
// again; the rerun rule says how long it runs again instead.

#include <concepts>
#include <cstdint>
#include <string_view>

namespace quelm::server {

// The kind's answer for an empty result, never a failure.
enum class CancelledAnswer : uint8_t {
  Null,
  EmptyList,
  // {"data": []}, the tokens of nothing.
  EmptyTokens,
  // A full report without items or result id.
  EmptyReport,
  // The completion item as the client sent it.
  SameItem,
};

// How often a job whose query a write cancelled runs again on a fresh snapshot.
enum class Rerun : uint8_t {
  // Up to MAX_READ_RERUNS runs, then it answers from what it has.
  UpToLimit,
  // Until the writes end: an answer from what it has would mislead (a
  // pulled report without items reads as a file without problems).
  UntilWritesEnd,
};

struct RequestKind {
  std::string_view method;
  CancelledAnswer cancelled = CancelledAnswer::Null;
  Rerun rerun = Rerun::UpToLimit;
};

// A read-job kind: it declares its REQUEST line.
template <class Kind>
concept ReadJobKind = requires {
  { Kind::REQUEST } -> std::same_as<const RequestKind&>;
};

}  // namespace quelm::server
