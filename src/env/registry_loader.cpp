/*
 * Gathers the versions of the wanted packages from the registries of the given depots into one
 * Registry. The entries of a depot's `registries` folder go one of two ways: a directory is read
 * file by file on each call, while a `.toml` descriptor leads to a packed archive whose parsed
 * packages stay in the cache. Both ways are narrowed to the wanted packages and merged into the
 * same result. At the end, cached archives that no descriptor led to in this call are dropped. The
 * caller holds the cache's mutex throughout.
 */
#include "env/registry_loader.hpp"

#include <sys/stat.h>

#include <algorithm>
#include <optional>
#include <system_error>

#include "common/invariant.hpp"
#include "env/registry/packed_registry.hpp"
#include "env/registry/registry_packages.hpp"

namespace quelm::env {
namespace {

namespace fs = std::filesystem;

// The folder's entries, sorted by name; none when it cannot be listed.
std::vector<fs::path> registries_folder_entries(const fs::path& folder) {
  std::vector<fs::path> paths;
  std::error_code error;
  fs::directory_iterator it(folder, error);
  if (error) return paths;
  // A listing that fails midway keeps the paths found so far.
  for (fs::directory_iterator end; it != end; it.increment(error)) {
    if (error) break;
    paths.push_back(it->path());
  }
  // has_descriptor_sibling needs this order for its binary search; it also makes the order of
  // merging independent of the file system's.
  std::ranges::sort(paths);
  return paths;
}

bool is_directory_path(const fs::path& path) {
  std::error_code error;
  return fs::is_directory(path, error);
}

// A file name's extension is what follows its last ".", unless that is its
// first character: `.toml` has none.
bool is_descriptor_name(const fs::path& path) { return path.extension() == ".toml"; }

// A folder whose packed form's descriptor stands beside it gives way to it.
bool has_descriptor_sibling(const fs::path& folder, const std::vector<fs::path>& entries) {
  // The suffix is appended to the whole name instead of replacing an extension: `General` looks
  // for `General.toml`, `a.b` for `a.b.toml`.
  fs::path sibling = folder.native() + ".toml";
  return std::ranges::binary_search(entries, sibling);
}

const toml::Entry* table_entry(const TomlFile& file, std::string_view key, toml::ValueKind kind) {
  const toml::Entry* entry = file.document.find(file.document.root(), key);
  return entry && file.document.kind(entry->value) == kind ? entry : nullptr;
}

// The UUID alone is not enough: a package listed under a wanted UUID but another name is left out.
bool is_wanted(const WantedPackages& wanted, const Uuid& uuid, std::string_view name) {
  auto found = wanted.find(uuid);
  return found != wanted.end() && found->second == name;
}

// The wanted packages of an unpacked registry, read afresh.
Registry read_versions_toml(const fs::path& folder, const WantedPackages& wanted) {
  std::optional<TomlFile> root = read_registry_toml(folder / "Registry.toml");
  if (!root) return {};
  const toml::Entry* packages = table_entry(*root, "packages", toml::ValueKind::Table);
  if (!packages) return {};
  std::vector<RegistryPackage> found;
  for (const toml::Entry& entry : root->document.entries(packages->value)) {
    std::optional<RegistryEntry> listed = parse_registry_entry(entry.key, root->document, entry.value);
    // Filtering before the open means that only wanted packages cost a file read.
    if (!listed || !is_wanted(wanted, listed->uuid, listed->name)) continue;
    Result<FileHandle> file = open_regular_file(folder / listed->path / "Versions.toml");
    // A `Versions.toml` that cannot be opened or read drops the package, while one that is not
    // valid TOML keeps it with an empty version set.
    if (!file) continue;
    ReadResult<std::string> text = read_capped_text(std::move(*file));
    if (!text) continue;
    found.push_back({listed->uuid, std::move(listed->name), parse_versions_toml(*text)});
  }
  return make_registry(std::move(found));
}

struct Descriptor {
  fs::path archive;
  std::string git_tree_sha1;
};

std::optional<Descriptor> read_descriptor(const fs::path& path) {
  std::optional<TomlFile> file = read_registry_toml(path);
  if (!file) return std::nullopt;
  const toml::Entry* relative = table_entry(*file, "path", toml::ValueKind::String);
  const toml::Entry* hash = table_entry(*file, "git-tree-sha1", toml::ValueKind::String);
  if (!relative || !hash) return std::nullopt;
  std::optional<fs::path> archive = registry_relative_path(file->document.string(relative->value));
  if (!archive) return std::nullopt;
  // The archive's path counts from the folder that holds the descriptor.
  return Descriptor{path.parent_path() / *archive, std::string(file->document.string(hash->value))};
}

struct ArchiveStamp {
  uint64_t size = 0;
  FileTime modified;
};

std::optional<ArchiveStamp> archive_stamp(const fs::path& path) {
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0) return std::nullopt;
  return ArchiveStamp{static_cast<uint64_t>(info.st_size), {info.st_mtim.tv_sec, info.st_mtim.tv_nsec}};
}

// The hash comes from the descriptor, size and time from the archive file itself, so a difference
// in either one is enough to read the archive again.
bool is_current(const PackedRegistry& cached, const Descriptor& descriptor, const ArchiveStamp& stamp) {
  return cached.git_tree_sha1 == descriptor.git_tree_sha1 && cached.size == stamp.size &&
         cached.modified == stamp.modified;
}

// The archive's packages; none when it could not be opened or read, which
// is worth trying again. Damaged content is an empty registry.
std::optional<Registry> read_archive(const fs::path& path, const ArchiveOpener& open_archive) {
  Result<std::unique_ptr<ByteSource>> archive = open_archive(path);
  if (!archive) return std::nullopt;
  ReadResult<Registry> packages = read_packed_registry(**archive);
  if (packages) return std::move(*packages);
  // None keeps this failure out of the cache, so the next call tries again. The empty registry for
  // damaged content is cached, and the archive is not parsed again until its hash, size or time
  // changes.
  if (packages.error().kind == ReadFaultKind::System) return std::nullopt;
  return Registry{};
}

Registry wanted_registry_packages(const Registry& packages, const WantedPackages& wanted) {
  // The packages come in the order of `wanted`; merge_registry needs only its target sorted, not
  // this list.
  Registry out;
  for (const auto& [uuid, name] : wanted) {
    const RegistryPackage* package = packages.find(uuid);
    if (package && package->name == name) out.packages.push_back(*package);
  }
  return out;
}

// What one call carries through all depots. `seen` collects the archives that descriptors led to,
// for drop_unseen at the end; `result` grows with each merge.
struct LoadCall {
  RegistryCache& cache;
  const WantedPackages& wanted;
  const ArchiveOpener& open_archive;
  std::vector<fs::path> seen;
  Registry result;
};

void load_descriptor(LoadCall& call, const fs::path& path) {
  std::optional<Descriptor> descriptor = read_descriptor(path);
  if (!descriptor) return;
  // Taken before the archive is read: if the file is replaced in between, the older stamp is
  // stored, and the next call sees the difference and reads again.
  std::optional<ArchiveStamp> stamp = archive_stamp(descriptor->archive);
  if (!stamp) return;
  // Noted before the read, so that an archive that cannot be read now keeps its outdated cache
  // entry. Nothing of that entry is merged in this call.
  call.seen.push_back(descriptor->archive);
  auto cached = call.cache.entries.find(descriptor->archive);
  if (cached == call.cache.entries.end() || !is_current(cached->second, *descriptor, *stamp)) {
    std::optional<Registry> packages = read_archive(descriptor->archive, call.open_archive);
    if (!packages) return;
    PackedRegistry entry{std::move(descriptor->git_tree_sha1), stamp->size, stamp->modified, std::move(*packages)};
    // Replaces an outdated entry under the same path. Only the hash was moved out of the
    // descriptor above, so its archive path is still whole.
    cached = call.cache.entries.insert_or_assign(descriptor->archive, std::move(entry)).first;
  }
  // The cache holds all packages of the archive and the narrowing comes after it, so one entry
  // serves calls with different wanted sets.
  merge_registry(call.result, wanted_registry_packages(cached->second.packages, call.wanted));
}

void load_depot(LoadCall& call, const fs::path& depot) {
  std::vector<fs::path> entries = registries_folder_entries(depot / "registries");
  for (const fs::path& path : entries) {
    if (is_directory_path(path)) {
      if (!has_descriptor_sibling(path, entries)) merge_registry(call.result, read_versions_toml(path, call.wanted));
    } else if (is_descriptor_name(path)) {
      load_descriptor(call, path);
    }
  }
}

void drop_unseen(RegistryCache& cache, std::vector<fs::path>& seen) {
  // Sorted for the binary search below; an archive noted twice does no harm. A call for other
  // depots drops the archives of earlier ones.
  std::ranges::sort(seen);
  std::erase_if(cache.entries, [&](const auto& entry) { return !std::ranges::binary_search(seen, entry.first); });
}

Registry load_registries_locked(RegistryCache& cache, std::span<const fs::path> depots, const WantedPackages& wanted,
                                const ArchiveOpener& open_archive) {
  // Returns before drop_unseen: with no depot visited, `seen` would be empty and the whole cache
  // would be cleared.
  if (wanted.empty()) return {};
  LoadCall call{cache, wanted, open_archive, {}, {}};
  for (const fs::path& depot : depots) load_depot(call, depot);
  drop_unseen(cache, call.seen);
  // A member of a local object is not moved by a plain return, so without std::move the registry
  // would be copied.
  return std::move(call.result);
}

}  // namespace

Result<std::unique_ptr<ByteSource>> open_archive_file(const fs::path& path) {
  Result<FileHandle> file = open_regular_file(path);
  if (!file) return failure(std::move(file.error()));
  return std::make_unique<FileSource>(std::move(*file));
}

Registry load_registries(RegistryCache& cache, const std::unique_lock<std::mutex>& held,
                         std::span<const fs::path> depots, const WantedPackages& wanted,
                         const ArchiveOpener& open_archive) {
  // A unique_lock can be released or belong to another mutex, so both are checked here.
  require(held.owns_lock() && held.mutex() == &cache.mutex, "the registry cache is locked by its caller");
  return load_registries_locked(cache, depots, wanted, open_archive);
}

// A lock_guard cannot be asked which mutex it holds, so it is for the caller to pass one on
// `cache.mutex`.
Registry load_registries(RegistryCache& cache, const std::lock_guard<std::mutex>&, std::span<const fs::path> depots,
                         const WantedPackages& wanted, const ArchiveOpener& open_archive) {
  return load_registries_locked(cache, depots, wanted, open_archive);
}

}  // namespace quelm::env
