/*
 * Runs the client's streams on two threads joined to the server by two message channels. The
 * reader turns chunks of bytes into frames, decodes them and passes the messages to the incoming
 * channel; bodies that fail to decode are answered straight through the outgoing one. The writer
 * takes outgoing messages, encodes them and writes them in batches. Both threads share a
 * TransportFailures, whose first message join hands to the caller.
 */
#include "transport/transport.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <mutex>
#include <optional>
#include <string>
#include <utility>

#include "common/fd_writer.hpp"
#include "log/log.hpp"
#include "protocol/decode_message.hpp"
#include "transport/frame_parser.hpp"

namespace quelm::transport {

// Owned jointly by both threads and the TransportThreads object, so a thread left behind can still
// record into it after that object is gone.
struct TransportFailures {
  std::mutex mutex;
  std::optional<std::string> first;

  void record(std::string message) {
    std::lock_guard lock(mutex);
    // Later failures are dropped, so the one reported is the one that was recorded first.
    if (!first) first = std::move(message);
  }
};

namespace {

constexpr std::string_view LOG_TARGET = "quelm::lsp::transport";
constexpr size_t READ_CHUNK = size_t{64} << 10;
// The writer gathers what is queued into one write up to this size.
constexpr size_t WRITE_BATCH = size_t{1} << 20;

bool is_exit(const protocol::Message& message) {
  const auto* notification = std::get_if<protocol::Notification>(&message);
  return notification != nullptr && notification->method == "exit";
}

// Hands one body on; false when reading is to stop.
bool deliver(std::string_view body, const Sender<protocol::Message>& incoming,
             const Sender<protocol::Message>& outgoing) {
  Expected<protocol::Message, protocol::DecodeError> message = protocol::decode_message(body);
  if (!message) {
    log::warn(LOG_TARGET, "{}", message.error().message);
    (void)outgoing.send(protocol::error_response(message.error().id, message.error().code, message.error().message));
    return true;
  }
  // Asked before the message is moved into the channel; afterwards its content could not be relied
  // on.
  bool exit = is_exit(*message);
  if (!incoming.send(std::move(*message))) return false;
  return !exit;
}

// Feeds the parser's frames on; false when reading is to stop.
bool drain_frames(FrameParser& parser, const Sender<protocol::Message>& incoming,
                  const Sender<protocol::Message>& outgoing) {
  while (std::optional<FrameEvent> event = parser.next()) {
    if (const auto* fault = std::get_if<FramingFault>(&*event)) {
      log::error(LOG_TARGET, "framing fault: {}", fault->message);
      continue;
    }
    // Frames still in the parser after this return are not decoded, so nothing that follows an
    // exit in the same chunk reaches the server.
    if (!deliver(std::get<Frame>(*event).body, incoming, outgoing)) return false;
  }
  return true;
}

void read_loop(int fd, Sender<protocol::Message> incoming, Sender<protocol::Message> outgoing,
               TransportFailures& failures) {
  FrameParser parser;
  std::string chunk(READ_CHUNK, '\0');
  while (true) {
    ssize_t got = ::read(fd, chunk.data(), chunk.size());
    // A signal interrupted the call before any data was read; this is no failure, so the read is
    // tried again.
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) {
      failures.record(fmt::format("failed to read the client's input: {}", std::strerror(errno)));
      return;
    }
    // Zero bytes mean the end of the input. Even inside a message this is only logged, and join
    // does not report it as a failure.
    if (got == 0) {
      if (parser.holds_partial_frame()) log::warn(LOG_TARGET, "the input ended inside a message");
      return;
    }
    parser.feed(std::string_view(chunk.data(), static_cast<size_t>(got)));
    if (!drain_frames(parser, incoming, outgoing)) return;
  }
}

void append_frame(std::string& out, const protocol::Message& message) {
  std::string body = protocol::encode_message(message);
  // The length counts the bytes of the encoded body, not its characters: a body of {} is announced
  // as 2.
  out += fmt::format("Content-Length: {}\r\n\r\n", body.size());
  out += body;
}

void write_loop(int fd, Receiver<protocol::Message> outgoing, TransportFailures& failures) {
  std::string batch;
  while (std::optional<protocol::Message> message = outgoing.recv()) {
    batch.clear();
    append_frame(batch, *message);
    // try_recv does not wait, so a lone message is written at once and batches form only when
    // messages queue up. The size is tested before adding, so the last message may take the batch
    // past the limit.
    while (batch.size() < WRITE_BATCH) {
      TryRecv<protocol::Message> more = outgoing.try_recv();
      if (more.status != TryRecvStatus::Value) break;
      append_frame(batch, *more.value);
    }
    if (Result<void> written = write_all(fd, batch); !written) {
      failures.record(fmt::format("failed to write to the client: {}", written.error()));
      return;
    }
  }
}

}  // namespace

TransportThreads::TransportThreads(Thread reader, Thread writer, std::shared_ptr<TransportFailures> failures)
    : reader_(std::move(reader)), writer_(std::move(writer)), failures_(std::move(failures)) {}
TransportThreads::TransportThreads(TransportThreads&&) noexcept = default;
TransportThreads& TransportThreads::operator=(TransportThreads&&) noexcept = default;

TransportThreads::~TransportThreads() { release(); }

// The two waits follow one another, so a timeout of 500 ms can take a full second. A thread that
// does not end is only logged and does not make the result a failure.
Result<void> TransportThreads::join(std::chrono::milliseconds timeout) {
  if (!reader_.join_for(timeout)) log::warn(LOG_TARGET, "the reader thread did not end; left behind");
  if (!writer_.join_for(timeout)) log::warn(LOG_TARGET, "the writer thread did not end; left behind");
  // Needed even after the waits, as a thread left behind may be recording at this moment.
  std::lock_guard lock(failures_->mutex);
  if (failures_->first) return failure(*failures_->first);
  return {};
}

void TransportThreads::release() {
  reader_.detach();
  writer_.detach();
}

Transport open_transport(int input_fd, int output_fd) {
  Channel<protocol::Message> incoming = make_channel<protocol::Message>();
  Channel<protocol::Message> outgoing = make_channel<protocol::Message>();
  auto failures = std::make_shared<TransportFailures>();
  // The reader gets a sender of the outgoing channel too, for its error replies. The lambda is
  // mutable so that the captured channel ends can be moved into the loop.
  Thread reader("quelm-lsp-reader", [input_fd, in = incoming.sender, out = outgoing.sender, failures]() mutable {
    read_loop(input_fd, std::move(in), std::move(out), *failures);
  });
  Thread writer("quelm-lsp-writer", [output_fd, out = outgoing.receiver, failures]() mutable {
    write_loop(output_fd, std::move(out), *failures);
  });
  return Transport{protocol::Connection{std::move(incoming.receiver), std::move(outgoing.sender)},
                   TransportThreads(std::move(reader), std::move(writer), std::move(failures))};
}

Result<Transport> open_stdio_transport() {
  // The copy has to be made before dup2 replaces descriptor 1, or the client's stream would be
  // lost. The 3 keeps it clear of the standard descriptors, and close-on-exec keeps it out of
  // programs this process starts.
  int output = ::fcntl(STDOUT_FILENO, F_DUPFD_CLOEXEC, 3);
  if (output < 0) return failure("failed to open standard output: {}", std::strerror(errno));
  if (::dup2(STDERR_FILENO, STDOUT_FILENO) < 0) {
    return failure("failed to redirect standard output: {}", std::strerror(errno));
  }
  return open_transport(STDIN_FILENO, output);
}

}  // namespace quelm::transport
