#pragma once
// The released versions that the registries of the depots know for a set of
// wanted packages. Each depot's `registries` folder holds unpacked registries
// (a folder with `Registry.toml`) and packed ones (a descriptor `NAME.toml`
// naming a gzip-compressed tar archive beside it):
//
//   DEPOT/registries/General.toml      path = "General.tar.gz", git-tree-sha1 = "..."
//   DEPOT/registries/General.tar.gz
//   DEPOT/registries/Local/Registry.toml
//
// A packed registry is read whole and kept parsed in a RegistryCache from one
// call to the next; unpacked registries are read again on every call. Only
// regular files are opened, without blocking, so a FIFO or device among them
// yields nothing instead of stopping the worker. Nothing is reported: what
// cannot be read is left out of the answer.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <span>
#include <string>
#include <vector>

#include "env/capped_read.hpp"
#include "env/registry_files.hpp"
#include "env/uuid.hpp"

namespace quelm::env {

struct RegistryPackage {
  Uuid uuid{};
  std::string name;
  VersionSet versions;
};

// Packages ascending by UUID, one each.
struct Registry {
  std::vector<RegistryPackage> packages;

  const RegistryPackage* find(const Uuid& uuid) const;
};

// A file's modification time as the file system keeps it.
struct FileTime {
  int64_t seconds = 0;
  int64_t nanoseconds = 0;
  friend bool operator==(const FileTime&, const FileTime&) = default;
};

// What one archive held when it was read, and the stamps that tell whether
// it still holds it: the descriptor's tree hash text, the archive's length
// and modification time.
struct PackedRegistry {
  std::string git_tree_sha1;
  uint64_t size = 0;
  FileTime modified;
  // Every package with a `Versions.toml` in the archive, wanted or not; empty
  // for an archive whose content is damaged.
  Registry packages;
};

// Packed registries by archive path. The registry worker holds `mutex` for
// each whole call of load_registries.
struct RegistryCache {
  std::mutex mutex;
  std::map<std::filesystem::path, PackedRegistry> entries;
};

// Opens an archive for reading; the loader's own opens a regular file
// without blocking. Tests give others.
using ArchiveOpener = std::function<Result<std::unique_ptr<ByteSource>>(const std::filesystem::path&)>;

Result<std::unique_ptr<ByteSource>> open_archive_file(const std::filesystem::path& path);

// Package UUID -> the name it is asked for under.
using WantedPackages = std::map<Uuid, std::string>;

// The wanted packages that some registry of `depots` lists under the wanted
// name, each with the union of the versions the registries know. `held` must
// hold `cache.mutex`. The cache afterwards holds exactly the archives of the
// descriptors seen; an archive that could not be opened or read stores
// nothing, so the next call tries it again, while one whose content is damaged
// stays cached as empty until its stamps change. An empty `wanted` returns at
// once and leaves the cache as it is.
Registry load_registries(RegistryCache& cache, const std::unique_lock<std::mutex>& held,
                         std::span<const std::filesystem::path> depots, const WantedPackages& wanted,
                         const ArchiveOpener& open_archive = open_archive_file);
// The same for a caller that holds `cache.mutex` through a lock_guard, which
// cannot be asked which mutex it holds.
Registry load_registries(RegistryCache& cache, const std::lock_guard<std::mutex>& held,
                         std::span<const std::filesystem::path> depots, const WantedPackages& wanted,
                         const ArchiveOpener& open_archive = open_archive_file);

}  // namespace quelm::env
