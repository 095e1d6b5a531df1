#pragma once
// The protocol over a pair of byte streams: a reader thread frames and
// decodes what the client writes, a writer thread encodes and frames what the
// server sends. Between them and the server is a `protocol::Connection`.
//
// The reader answers bodies that are no message itself (-32700 or -32600,
// id null) and goes on; it stops after passing on the "exit" notification,
// at the end of its input, or when nobody receives any more. The writer
// sends until the outgoing channel is closed and drained, or a write fails.
// The outgoing queue has no limit: a client that writes before it reads
// never deadlocks against the server.

#include <chrono>
#include <memory>

#include "common/result.hpp"
#include "common/thread.hpp"
#include "protocol/connection.hpp"

namespace quelm::transport {

struct TransportFailures;

class TransportThreads {
 public:
  TransportThreads(Thread reader, Thread writer, std::shared_ptr<TransportFailures> failures);
  TransportThreads(TransportThreads&&) noexcept;
  TransportThreads& operator=(TransportThreads&&) noexcept;
  ~TransportThreads();

  // Waits for the reader, then the writer, each at most `timeout` (a thread
  // still running after it is left behind); gives the first input/output
  // failure of either.
  Result<void> join(std::chrono::milliseconds timeout);
  // Leaves both threads to run on until the process ends.
  void release();

 private:
  Thread reader_;
  Thread writer_;
  std::shared_ptr<TransportFailures> failures_;
};

struct Transport {
  protocol::Connection connection;
  TransportThreads threads;
};

// Starts the two threads over the descriptors, which the transport then owns
// for reading and writing (it does not close them).
Transport open_transport(int input_fd, int output_fd);

// Over standard input and output. Standard output is the writer's alone: the
// writer gets a copy of the descriptor and descriptor 1 is pointed at
// standard error, so a stray write cannot corrupt the stream.
Result<Transport> open_stdio_transport();

}  // namespace quelm::transport
