#pragma once
// How the directory of a manifest package is found.

#include <cstdint>

namespace quelm::env {

enum class PackageSource : uint8_t {
  TreeHash,         // by the tree hash's slug in a depot's packages directory
  LocalPath,        // the entry's own "path"
  StandardLibrary,  // in the Julia installation's standard libraries
};

}  // namespace quelm::env
