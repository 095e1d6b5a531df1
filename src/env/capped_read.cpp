/*
 * Both kinds of capped read go through one loop here: the file overload wraps its handle in a
 * FileSource, so the limit and the UTF-8 check stand in one place.
 */
#include "env/capped_read.hpp"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "common/utf8.hpp"

namespace quelm::env {

ReadResult<size_t> FileSource::read(std::span<char> buffer) {
  for (;;) {
    ssize_t n = ::read(file_.get(), buffer.data(), buffer.size());
    if (n >= 0) return static_cast<size_t>(n);
    if (errno != EINTR) return std::unexpected(ReadFault{ReadFaultKind::System, std::strerror(errno)});
  }
}

ReadResult<std::string> read_capped_text(ByteSource& source) {
  // One byte past the limit tells a text of exactly the limit from a larger one.
  constexpr size_t DELIVERED = REGISTRY_TEXT_LIMIT + 1;
  constexpr size_t FIRST_CAPACITY = size_t{4} << 10;
  std::string text;
  size_t filled = 0;
  while (filled < DELIVERED) {
    // Growing only when full means the source never gets an empty buffer, whose 0 would pass for
    // the end. The sizes are 4 KiB, 8 KiB and so on to 32 MiB, then one byte more.
    if (filled == text.size()) text.resize(std::min(DELIVERED, std::max(FIRST_CAPACITY, 2 * text.size())));
    ReadResult<size_t> n = source.read(std::span(text.data() + filled, text.size() - filled));
    if (!n) return std::unexpected(std::move(n.error()));
    if (*n == 0) break;
    filled += *n;
  }
  text.resize(filled);
  if (utf8::first_invalid(text)) return data_fault("stream did not contain valid UTF-8");
  if (filled > REGISTRY_TEXT_LIMIT) return data_fault("registry entry too large");
  return text;
}

ReadResult<std::string> read_capped_text(FileHandle file) {
  FileSource source(std::move(file));
  return read_capped_text(source);
}

}  // namespace quelm::env
