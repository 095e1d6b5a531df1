#pragma once
// The packages of a packed registry: a gzip-compressed tar archive whose
// `Registry.toml` names the packages and whose `Versions.toml` entries list
// their versions. Only those entries are read into memory.

#include "env/capped_read.hpp"
#include "env/registry_loader.hpp"

namespace quelm::env {

// Every package of the archive that has a `Versions.toml`. A damaged stream,
// or a `Registry.toml` or `Versions.toml` entry over the text limit or not
// UTF-8, is a data fault; a fault of `archive` is passed on.
ReadResult<Registry> read_packed_registry(ByteSource& archive);

}  // namespace quelm::env
