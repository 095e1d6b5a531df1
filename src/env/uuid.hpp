#pragma once
// Package identifiers: sixteen bytes in the order their hexadecimal digits
// are written, ordered byte by byte; and the tree hashes of installed
// versions, twenty bytes read the same way.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace quelm::env {

using Uuid = std::array<uint8_t, 16>;

// 32 lower-case hexadecimal digits in groups of 8, 4, 4, 4 and 12 joined by
// "-": 00112233-4455-6677-8899-aabbccddeeff.
std::string format_uuid(const Uuid& uuid);

// 32 hexadecimal digits of either case with "-" anywhere, also between the
// two digits of a byte: any grouping is accepted, nothing else (no braces,
// no blanks, no prefix).
std::optional<Uuid> parse_uuid(std::string_view text);

using TreeHash = std::array<uint8_t, 20>;

// Exactly 40 hexadecimal digits of either case, nothing else.
std::optional<TreeHash> parse_tree_hash(std::string_view text);

}  // namespace quelm::env
