#pragma once
// The bytes of a gzip-compressed stream, decompressed as they are read. The
// compressed input is read through a buffer of INPUT_BUFFER_SIZE bytes.
// Members written one after another read as one stream, as gzip reads them;
// bytes after the last member that start no member are ignored.
// A stream that is damaged or ends before its last member does is a data
// fault; a fault of the input is passed on.

#include <memory>
#include <span>

#include "env/capped_read.hpp"

namespace quelm::env {

class GzipSource final : public ByteSource {
 public:
  static constexpr size_t INPUT_BUFFER_SIZE = 32768;

  explicit GzipSource(ByteSource& input);
  ~GzipSource() override;
  GzipSource(const GzipSource&) = delete;
  GzipSource& operator=(const GzipSource&) = delete;

  ReadResult<size_t> read(std::span<char> buffer) override;

 private:
  struct State;
  ReadResult<bool> refill();

  ByteSource& input_;
  std::unique_ptr<State> state_;
};

}  // namespace quelm::env
