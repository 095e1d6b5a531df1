#pragma once
// Base and Core as the program knows them without a Julia installation: two
// name lists built into the program give summaries that hold only the names
// each module exports or declares public, so that name resolution can fall
// back on Base and Core before any package index exists.

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "semantic/summary_includes.hpp"

namespace quelm::env {

// Package summaries by package name, in byte order; shared read-only.
using PackageMap = std::map<std::string, std::shared_ptr<const semantic::PackageSummary>, std::less<>>;

// The summary of the module `name` from one name list. The list holds one
// name per line; a line is trimmed of white space, and a line that is then
// empty or starts with "#" is skipped. A name followed by white space and
// "public" is declared public without being exported:
//   Fix1 public
// Every entry lies at an empty path, range 0..0; "Core" is bare.
semantic::PackageSummary snapshot_summary(std::string_view name, std::string_view list);

// "Base" and "Core" from the built-in lists, built anew on each call.
PackageMap base_exports_snapshot();

// The map of `base_exports_snapshot`, built once per process by the first
// caller (concurrent first callers wait for it) and kept to the end.
const PackageMap& init_base_exports();

}  // namespace quelm::env
