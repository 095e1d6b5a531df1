#pragma once
// Byte sources of registry files and the size-capped text read over them.
// A registry's files come from a file on disk or from an entry of a packed
// registry's archive; every text read from one is held whole, so the read
// stops one byte past REGISTRY_TEXT_LIMIT instead of holding a larger text.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "common/file_io.hpp"
#include "common/result.hpp"

namespace quelm::env {

inline constexpr size_t REGISTRY_TEXT_LIMIT = size_t{32} << 20;

// Why a read failed. `System` faults are the operating system's (an open or
// read that failed and may work next time); `Data` faults are those of the
// bytes themselves (a damaged stream, a text too large or not UTF-8), which
// stay as long as the bytes do.
enum class ReadFaultKind : uint8_t { System, Data };

struct ReadFault {
  ReadFaultKind kind = ReadFaultKind::System;
  std::string message;
};

template <class T>
using ReadResult = Expected<T, ReadFault>;

inline std::unexpected<ReadFault> data_fault(std::string message) {
  return std::unexpected(ReadFault{ReadFaultKind::Data, std::move(message)});
}

// A stream of bytes read in pieces.
class ByteSource {
 public:
  virtual ~ByteSource() = default;
  // Fills a prefix of `buffer` and gives its length; 0 only at the end (or
  // for an empty buffer).
  virtual ReadResult<size_t> read(std::span<char> buffer) = 0;
};

// An open file read to its end; interrupted reads are repeated.
class FileSource final : public ByteSource {
 public:
  explicit FileSource(FileHandle file) : file_(std::move(file)) {}
  ReadResult<size_t> read(std::span<char> buffer) override;

 private:
  FileHandle file_;
};

// The whole source as UTF-8 text of at most REGISTRY_TEXT_LIMIT bytes: a
// larger one is the data fault "registry entry too large", invalid UTF-8 the
// data fault "stream did not contain valid UTF-8"; a fault of the source is
// passed on.
ReadResult<std::string> read_capped_text(ByteSource& source);
// The same over a file, which is closed when the read ends.
ReadResult<std::string> read_capped_text(FileHandle file);

}  // namespace quelm::env
