#include "env/registry/gzip_source.hpp"

#include <zlib.h>

#include <array>

namespace quelm::env {

constexpr unsigned char GZIP_FIRST_BYTE = 0x1f;

struct GzipSource::State {
  z_stream stream{};
  bool ready = false;
  // At the end of a member: another may follow.
  bool member_done = false;
  bool input_done = false;
  std::array<unsigned char, INPUT_BUFFER_SIZE> input{};
};

GzipSource::GzipSource(ByteSource& input) : input_(input), state_(std::make_unique<State>()) {
  // 16 added to the window bits asks for the gzip framing.
  state_->ready = inflateInit2(&state_->stream, 15 + 16) == Z_OK;
}

GzipSource::~GzipSource() {
  if (state_->ready) inflateEnd(&state_->stream);
}

// Reads more compressed input; false at its end.
ReadResult<bool> GzipSource::refill() {
  ReadResult<size_t> n = input_.read(std::span(reinterpret_cast<char*>(state_->input.data()), state_->input.size()));
  if (!n) return std::unexpected(std::move(n.error()));
  state_->stream.next_in = state_->input.data();
  state_->stream.avail_in = static_cast<uInt>(*n);
  if (*n == 0) state_->input_done = true;
  return *n != 0;
}

ReadResult<size_t> GzipSource::read(std::span<char> buffer) {
  State& s = *state_;
  if (!s.ready) return std::unexpected(ReadFault{ReadFaultKind::System, "cannot start the gzip decompressor"});
  z_stream& z = s.stream;
  z.next_out = reinterpret_cast<Bytef*>(buffer.data());
  z.avail_out = static_cast<uInt>(buffer.size());
  while (z.avail_out == buffer.size() && !buffer.empty()) {
    if (z.avail_in == 0 && !s.input_done) {
      ReadResult<bool> more = refill();
      if (!more) return std::unexpected(std::move(more.error()));
    }
    if (s.member_done) {
      // Another member follows, or the stream has ended; bytes after the last
      // member that start no member are ignored, as gzip ignores them.
      if (z.avail_in == 0 || z.next_in[0] != GZIP_FIRST_BYTE) return size_t{0};
      if (inflateReset(&z) != Z_OK) return data_fault("damaged gzip stream");
      s.member_done = false;
    }
    if (z.avail_in == 0) return data_fault("gzip stream ends early");
    int status = inflate(&z, Z_NO_FLUSH);
    if (status == Z_STREAM_END) {
      s.member_done = true;
    } else if (status != Z_OK && status != Z_BUF_ERROR) {
      return data_fault("damaged gzip stream");
    }
  }
  return buffer.size() - z.avail_out;
}

}  // namespace quelm::env
