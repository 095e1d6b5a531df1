#pragma once
// Package identifiers: sixteen bytes in the order their hexadecimal digits
// are written, ordered byte by byte.

#include <array>
#include <cstdint>
#include <string>

namespace quelm::env {

using Uuid = std::array<uint8_t, 16>;

// 32 lower-case hexadecimal digits in groups of 8, 4, 4, 4 and 12 joined by
// "-": 00112233-4455-6677-8899-aabbccddeeff.
std::string format_uuid(const Uuid& uuid);

}  // namespace quelm::env
