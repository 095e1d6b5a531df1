#pragma once
// The entries of a tar stream in archive order: ustar headers (the name
// joined to its prefix field), PAX extended headers' `path` records and GNU
// long names, which rename the entry that follows them. The reader itself is
// the byte source of the current entry's data. A header whose checksum or
// numbers are wrong, a stream that ends inside a header or an entry's data,
// and a malformed extended header are data faults; the end of the archive is
// a block of zeros or the end of the stream at a header.

#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "env/capped_read.hpp"

namespace quelm::env {

struct TarEntry {
  // The bytes as stored; not checked for UTF-8.
  std::string path;
  // The type flag: '0' or NUL for a regular file.
  char type = '0';
  uint64_t size = 0;
};

inline bool is_regular_tar_entry(const TarEntry& entry) { return entry.type == '0' || entry.type == '\0'; }

class TarReader final : public ByteSource {
 public:
  static constexpr size_t BLOCK = 512;

  explicit TarReader(ByteSource& input) : input_(input) {}

  // The next entry after skipping what is left of the current one; none at
  // the end of the archive.
  ReadResult<std::optional<TarEntry>> next();
  // The current entry's data.
  ReadResult<size_t> read(std::span<char> buffer) override;

 private:
  ReadResult<bool> read_block(std::span<char, BLOCK> block);
  ReadResult<void> read_exact(std::span<char> buffer);
  ReadResult<void> skip(uint64_t count);
  ReadResult<void> skip_rest();
  ReadResult<std::string> read_meta_data(uint64_t size);

  ByteSource& input_;
  // Data of the current entry not read yet, and the padding after it.
  uint64_t remaining_ = 0;
  uint64_t padding_ = 0;
};

}  // namespace quelm::env
