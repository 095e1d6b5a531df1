#pragma once
// The bytes of a library cache file: a header (the format number and the
// program's version stamp) and one PackageSummary, every record as its fields
// in declaration order with no names, tags or filler. Numbers and lengths are
// little-endian base-128 (300 is AC 02), texts their length then their UTF-8
// bytes, optional values a 0 or 1 byte, variants their index then their
// fields. The decoder never reads past the end, reserves at most 1 MiB of a
// list ahead whatever length the input announces, and takes any malformed or
// too deeply nested input as a miss.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "common/result.hpp"
#include "semantic/summary_includes.hpp"

namespace quelm::env {

inline constexpr uint32_t CACHE_FORMAT = 12;

// Submodules or type expressions nested deeper than this are neither
// written nor read, so that decoding cannot exhaust the stack.
inline constexpr uint32_t MAX_CACHE_NESTING = 4096;

// "quelm@" and the program's version, as `quelm --version` prints it.
std::string_view cache_stamp();

// The header and the summary. Fails when a path or text is not valid UTF-8
// (the decoder could never read it back) or the nesting is too deep.
Result<std::string> encode_cache_file(const semantic::PackageSummary& summary);

struct DecodedCacheFile {
  uint32_t format = 0;
  std::string stamp;
  semantic::PackageSummary summary;
};

// The header and the summary of `bytes`, or none when the input is
// malformed; bytes after the summary are not looked at.
std::optional<DecodedCacheFile> decode_cache_file(std::string_view bytes);

}  // namespace quelm::env
