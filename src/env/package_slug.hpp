#pragma once
// The folder name of an installed package version under DEPOT/packages/NAME.

#include <string>

#include "env/uuid.hpp"

namespace quelm::env {

// Five characters: the CRC-32C of the identifier as a little-endian 128-bit
// number (byte 15 first) followed by the tree hash, written in base 62 over
// A-Z, a-z, 0-9, least significant digit first.
std::string package_slug(const Uuid& uuid, const TreeHash& tree_hash);

}  // namespace quelm::env
