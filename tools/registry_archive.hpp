#pragma once
// Packed registries for tests and bench_registry: a small ustar writer and
// gzip compression through zlib.

#include <span>
#include <string>
#include <string_view>

namespace quelm::testing {

struct ArchiveMember {
  std::string path;
  std::string data;
  // '0' a regular file, '5' a folder, 'x' a PAX header, 'L' a GNU long name.
  char type = '0';
};

// The members as a ustar archive ending in two blocks of zeros. A path of
// more than 100 bytes is split at a "/" into the prefix field and the name.
std::string ustar_archive(std::span<const ArchiveMember> members);

// One PAX extended-header record, "LENGTH key=value\n".
std::string pax_record(std::string_view key, std::string_view value);

// `level` as zlib takes it; 1 keeps the bench's set-up short.
std::string gzip_compress(std::string_view bytes, int level = 6);

}  // namespace quelm::testing
