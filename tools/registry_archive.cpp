/*
 * Builds tar archives in memory and compresses bytes to gzip. Each member becomes a 512-byte
 * header block followed by its data, zero-padded to a whole block. The functions share no state,
 * so a caller chains them itself, passing a PAX record as a member's data or a finished archive to
 * the compressor.
 */
#include "registry_archive.hpp"

#include <zlib.h>

#include <algorithm>
#include <cstddef>
#include <stdexcept>

#include <fmt/format.h>

namespace quelm::testing {
namespace {

constexpr size_t BLOCK = 512;

void put(std::string& block, size_t offset, std::string_view text) {
  std::copy(text.begin(), text.end(), block.begin() + static_cast<ptrdiff_t>(offset));
}

// Writes width - 1 zero-padded digits and leaves the field's last byte as the block's NUL: 0644 in
// width 8 gives "0000644". The value must fit those digits, since nothing truncates it.
void put_octal(std::string& block, size_t offset, size_t width, uint64_t value) {
  put(block, offset, fmt::format("{:0{}o}", value, width - 1));
}

std::string header(std::string_view path, char type, uint64_t size) {
  std::string block(BLOCK, '\0');
  std::string_view name = path, prefix;
  if (path.size() > 100) {
    // Searching back from index 155 keeps the prefix within its 155-byte field.
    size_t slash = path.rfind('/', 155);
    if (slash == std::string_view::npos || path.size() - slash - 1 > 100) throw std::invalid_argument("path too long");
    prefix = path.substr(0, slash);
    name = path.substr(slash + 1);
  }
  put(block, 0, name);
  put_octal(block, 100, 8, 0644);
  put_octal(block, 108, 8, 0);
  put_octal(block, 116, 8, 0);
  put_octal(block, 124, 12, size);
  put_octal(block, 136, 12, 0);
  block[156] = type;
  put(block, 257,
      std::string_view("ustar\0"
                       "00",
                       8));
  put(block, 345, prefix);
  // The checksum counts its own field as eight spaces, so these must be in place before summing.
  put(block, 148, "        ");
  unsigned sum = 0;
  for (char c : block) sum += static_cast<unsigned char>(c);
  put(block, 148, fmt::format("{:06o}", sum));
  block[154] = '\0';
  return block;
}

}  // namespace

std::string ustar_archive(std::span<const ArchiveMember> members) {
  std::string out;
  for (const ArchiveMember& member : members) {
    out += header(member.path, member.type, member.data.size());
    out += member.data;
    // The outer modulo adds nothing after a full block: 700 bytes get 324 zeros, 512 get none.
    out.append((BLOCK - member.data.size() % BLOCK) % BLOCK, '\0');
  }
  out.append(2 * BLOCK, '\0');
  return out;
}

std::string pax_record(std::string_view key, std::string_view value) {
  size_t body = key.size() + value.size() + 3;
  // The length counts its own digits, so it grows until consistent: "path" and "abc" give body 10,
  // and 11 fails but 12 holds.
  size_t length = body + 1;
  while (std::to_string(length).size() + body != length) ++length;
  return fmt::format("{} {}={}\n", length, key, value);
}

std::string gzip_compress(std::string_view bytes, int level) {
  z_stream z{};
  // Adding 16 to the window bits selects a gzip wrapper instead of zlib's.
  if (deflateInit2(&z, level, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY) != Z_OK)
    throw std::runtime_error("deflateInit2 failed");
  // Sized for the worst case, so one Z_FINISH call can complete the stream.
  std::string out(deflateBound(&z, bytes.size()), '\0');
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
  z.avail_in = static_cast<uInt>(bytes.size());
  z.next_out = reinterpret_cast<Bytef*>(out.data());
  z.avail_out = static_cast<uInt>(out.size());
  int status = deflate(&z, Z_FINISH);
  deflateEnd(&z);
  if (status != Z_STREAM_END) throw std::runtime_error("deflate failed");
  out.resize(z.total_out);
  return out;
}

}  // namespace quelm::testing
