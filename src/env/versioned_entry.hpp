#pragma once
// Folders whose entries are named by Julia versions (stdlib/v1.10,
// environments/v1.11, Manifest-v1.11.toml): the entry of the highest one.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string_view>
#include <utility>

namespace quelm::env {

using MajorMinor = std::pair<uint32_t, uint32_t>;
// The version an entry's name stands for, or none when it names none.
using EntryVersion = std::optional<MajorMinor> (*)(std::string_view name);

// The entry of `dir` with the highest version, major first; on equal
// versions the one listed later. Entries are not tested for their kind.
// None when `dir` cannot be listed or has no such entry.
std::optional<std::filesystem::path> highest_versioned_entry(const std::filesystem::path& dir, EntryVersion version_of);

// "v1.10" and "v1.10.2" stand for (1, 10); the name must be valid UTF-8.
std::optional<MajorMinor> v_prefixed_version(std::string_view name);

}  // namespace quelm::env
