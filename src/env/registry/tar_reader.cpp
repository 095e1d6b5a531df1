/*
 * Walks a tar stream in one forward pass, without seeking. next() first discards what the current
 * entry still holds, then reads headers until one describes an entry, taking in extended headers
 * and long names on the way as a path for it. It leaves that entry's data size and padding in
 * remaining_ and padding_, which read() and the following next() count against. The input must
 * therefore be read through this reader alone until next() reports the end of the archive.
 */
#include "env/registry/tar_reader.hpp"

#include <algorithm>
#include <array>
#include <optional>
#include <string_view>

namespace quelm::env {
namespace {

constexpr size_t NAME_OFFSET = 0, NAME_SIZE = 100;
constexpr size_t SIZE_OFFSET = 124, SIZE_SIZE = 12;
constexpr size_t CHECKSUM_OFFSET = 148, CHECKSUM_SIZE = 8;
constexpr size_t TYPE_OFFSET = 156;
constexpr size_t MAGIC_OFFSET = 257;
constexpr size_t PREFIX_OFFSET = 345, PREFIX_SIZE = 155;
// The POSIX magic with its version; GNU archives keep other fields where the
// prefix stands.
constexpr std::string_view USTAR_MAGIC{
    "ustar\0"
    "00",
    8};
// Extended headers and long names are short; a larger one is damage.
constexpr uint64_t MAX_META_SIZE = uint64_t{1} << 20;

// The text ends at the first NUL or, when there is none, at the field's last byte: a name may fill
// all 100 bytes. The result points into `block`.
std::string_view field(std::span<const char> block, size_t offset, size_t size) {
  std::string_view text(block.data() + offset, size);
  return text.substr(0, text.find('\0'));
}

// An octal number padded with blanks or NULs, or (for sizes beyond octal's
// reach) base 256 marked by the high bit of the first byte.
std::optional<uint64_t> parse_number(std::string_view raw) {
  if (!raw.empty() && (static_cast<unsigned char>(raw[0]) & 0x80)) {
    // The marker bit is masked off and the rest is read with the highest byte first: a field
    // ending in the bytes 1 and 0, with zeros before them, gives 256.
    uint64_t value = static_cast<unsigned char>(raw[0]) & 0x7f;
    for (char c : raw.substr(1)) {
      // The shift would push set bits out of the top byte, so such a number is refused instead of
      // wrapping.
      if (value >> 56) return std::nullopt;
      value = value << 8 | static_cast<unsigned char>(c);
    }
    return value;
  }
  // "00000001750" followed by a NUL gives 1000.
  size_t begin = raw.find_first_not_of(' ');
  if (begin == std::string_view::npos) return std::nullopt;
  uint64_t value = 0;
  size_t i = begin;
  for (; i < raw.size() && raw[i] >= '0' && raw[i] <= '7'; ++i) {
    // Stopping at 2^60 keeps the shift by three bits from overflowing.
    if (value >> 60) return std::nullopt;
    value = value << 3 | static_cast<uint64_t>(raw[i] - '0');
  }
  // A field without an octal digit, such as one of NULs alone, is no number rather than zero.
  if (i == begin) return std::nullopt;
  for (; i < raw.size(); ++i)
    if (raw[i] != ' ' && raw[i] != '\0') return std::nullopt;
  return value;
}

// Old writers summed signed bytes; either sum is accepted.
bool checksum_matches(std::span<const char> block) {
  std::optional<uint64_t> stored = parse_number(std::string_view(block.data() + CHECKSUM_OFFSET, CHECKSUM_SIZE));
  if (!stored) return false;
  uint64_t unsigned_sum = 0;
  int64_t signed_sum = 0;
  for (size_t i = 0; i < block.size(); ++i) {
    // The checksum field itself counts as eight blanks, as the writer counted it, since the sum
    // cannot cover its own digits.
    bool in_field = i >= CHECKSUM_OFFSET && i < CHECKSUM_OFFSET + CHECKSUM_SIZE;
    char c = in_field ? ' ' : block[i];
    unsigned_sum += static_cast<unsigned char>(c);
    signed_sum += static_cast<signed char>(c);
  }
  return *stored == unsigned_sum || static_cast<int64_t>(*stored) == signed_sum;
}

bool is_zero_block(std::span<const char> block) {
  return std::ranges::all_of(block, [](char c) { return c == '\0'; });
}

std::string header_path(std::span<const char> block) {
  std::string name(field(block, NAME_OFFSET, NAME_SIZE));
  // Without the POSIX magic the prefix field is not looked at and the name stands alone.
  if (std::string_view(block.data() + MAGIC_OFFSET, USTAR_MAGIC.size()) != USTAR_MAGIC) return name;
  std::string_view prefix = field(block, PREFIX_OFFSET, PREFIX_SIZE);
  return prefix.empty() ? name : std::string(prefix) + "/" + name;
}

// The decimal length that opens a PAX record; none when it is not one.
std::optional<size_t> record_length(std::string_view digits) {
  // Nine digits at most keep the value below 10^9, so the multiplication cannot overflow.
  if (digits.empty() || digits.size() > 9) return std::nullopt;
  size_t value = 0;
  for (char c : digits) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + static_cast<size_t>(c - '0');
  }
  return value;
}

// The `path` of PAX records "LENGTH key=value\n", the length counting the
// whole record; none when no record names it.
ReadResult<std::optional<std::string>> pax_path(std::string_view records) {
  std::optional<std::string> path;
  while (!records.empty()) {
    size_t space = records.find(' ');
    std::optional<size_t> length =
        space == std::string_view::npos ? std::nullopt : record_length(records.substr(0, space));
    // The length must reach past the blank and the closing newline, or the subtraction below would
    // wrap around.
    if (!length || *length <= space + 1 || *length > records.size() || records[*length - 1] != '\n')
      return data_fault("damaged tar extended header");
    // In "12 path=a/b\n" the blank is at 2, which leaves the 12 - 2 - 2 = 8 characters "path=a/b".
    std::string_view record = records.substr(space + 1, *length - space - 2);
    size_t equals = record.find('=');
    if (equals == std::string_view::npos) return data_fault("damaged tar extended header");
    // A later `path` record replaces an earlier one; other keys are passed over.
    if (record.substr(0, equals) == "path") path = std::string(record.substr(equals + 1));
    records.remove_prefix(*length);
  }
  return path;
}

}  // namespace

// A source may give fewer bytes than asked for, so this reads on until the buffer is full; an
// empty buffer reads nothing.
ReadResult<void> TarReader::read_exact(std::span<char> buffer) {
  size_t filled = 0;
  while (filled < buffer.size()) {
    ReadResult<size_t> n = input_.read(buffer.subspan(filled));
    if (!n) return std::unexpected(std::move(n.error()));
    if (*n == 0) return data_fault("tar stream ends inside an entry");
    filled += *n;
  }
  return {};
}

// False at the end of the stream before the block's first byte.
ReadResult<bool> TarReader::read_block(std::span<char, BLOCK> block) {
  // This read stands apart from read_exact because no bytes here are a proper end, while after the
  // first byte they are damage.
  ReadResult<size_t> first = input_.read(block);
  if (!first) return std::unexpected(std::move(first.error()));
  if (*first == 0) return false;
  ReadResult<void> rest = read_exact(std::span<char>(block).subspan(*first));
  if (!rest) return std::unexpected(std::move(rest.error()));
  return true;
}

ReadResult<void> TarReader::skip(uint64_t count) {
  std::array<char, 16384> scratch;
  while (count > 0) {
    size_t piece = static_cast<size_t>(std::min<uint64_t>(count, scratch.size()));
    ReadResult<void> read = read_exact(std::span(scratch.data(), piece));
    if (!read) return read;
    count -= piece;
  }
  return {};
}

ReadResult<void> TarReader::skip_rest() {
  ReadResult<void> skipped = skip(remaining_ + padding_);
  // Cleared even when skipping failed, so that a later call does not count the same bytes again.
  remaining_ = 0;
  padding_ = 0;
  return skipped;
}

// The whole data of an extended header or long name, padding included.
ReadResult<std::string> TarReader::read_meta_data(uint64_t size) {
  // Checked before the string is allocated, so that a damaged size cannot claim a huge amount of
  // memory.
  if (size > MAX_META_SIZE) return data_fault("tar extended header too large");
  std::string data(static_cast<size_t>(size), '\0');
  ReadResult<void> read = read_exact(data);
  if (!read) return std::unexpected(std::move(read.error()));
  ReadResult<void> padding = skip((BLOCK - size % BLOCK) % BLOCK);
  if (!padding) return std::unexpected(std::move(padding.error()));
  return data;
}

ReadResult<std::optional<TarEntry>> TarReader::next() {
  if (ReadResult<void> skipped = skip_rest(); !skipped) return std::unexpected(std::move(skipped.error()));
  // Declared outside the loop because the path it takes from one header belongs to a later one.
  // When several such headers precede an entry, the last path found wins.
  std::optional<std::string> long_path;
  std::array<char, BLOCK> block;
  for (;;) {
    ReadResult<bool> got = read_block(block);
    if (!got) return std::unexpected(std::move(got.error()));
    // The zero block has to be recognised before the checksum test, which would refuse it: its
    // checksum field holds no digits.
    if (!*got || is_zero_block(block)) return std::optional<TarEntry>();
    if (!checksum_matches(block)) return data_fault("damaged tar header");
    std::optional<uint64_t> size = parse_number(std::string_view(block.data() + SIZE_OFFSET, SIZE_SIZE));
    if (!size) return data_fault("damaged tar header");
    char type = block[TYPE_OFFSET];
    if (type == 'x' || type == 'L') {
      ReadResult<std::string> data = read_meta_data(*size);
      if (!data) return std::unexpected(std::move(data.error()));
      if (type == 'L') {
        long_path = data->substr(0, data->find('\0'));
        continue;
      }
      ReadResult<std::optional<std::string>> path = pax_path(*data);
      if (!path) return std::unexpected(std::move(path.error()));
      if (*path) long_path = std::move(*path);
      continue;
    }
    // Entries of other types come back too, whatever their flag; their data is skipped by the next
    // call unless it is read.
    remaining_ = *size;
    // 1000 bytes leave 488 in the last block and so 24 of padding; the outer remainder turns 512
    // into 0 for a size of 1024.
    padding_ = (BLOCK - *size % BLOCK) % BLOCK;
    return TarEntry{long_path ? std::move(*long_path) : header_path(block), type, *size};
  }
}

ReadResult<size_t> TarReader::read(std::span<char> buffer) {
  // Stops at the end of the entry's data, leaving the padding and the next header to next(). Zero
  // tells the caller that the data is used up, or that its buffer is empty.
  size_t wanted = static_cast<size_t>(std::min<uint64_t>(buffer.size(), remaining_));
  if (wanted == 0) return size_t{0};
  ReadResult<size_t> n = input_.read(buffer.first(wanted));
  if (!n) return std::unexpected(std::move(n.error()));
  // Passed on as zero, this would look like the proper end of the entry's data.
  if (*n == 0) return data_fault("tar stream ends inside an entry");
  remaining_ -= *n;
  return *n;
}

}  // namespace quelm::env
