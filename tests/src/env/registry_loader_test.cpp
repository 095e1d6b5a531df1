// Loading the registries of temporary depots: unpacked and packed
// registries, their union, and the packed-registry cache.

#include "env/registry_loader.hpp"

#include <fcntl.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <vector>

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "common/invariant.hpp"
#include "registry_depot.hpp"
#include "support/temp_tree.hpp"

namespace quelm::env {
namespace {

namespace fs = std::filesystem;
using testing::ArchiveMember;
using testing::TempTree;
using namespace registry_testing;

// The name counts as well as the UUID: a registry that lists UUID_A under another name adds
// nothing for it.
WantedPackages wanted_ab() { return {{*parse_uuid(UUID_A), "A"}, {*parse_uuid(UUID_B), "B"}}; }

// Opens archives as the loader does and counts the opens; the first
// `failures` opens fail, and reads fail after `fail_after` bytes when set.
struct TestOpener {
  // Counts failed opens too, since it goes up before `failures` is looked at. A load that leaves
  // it unchanged was served without touching an archive.
  int opens = 0;
  int failures = 0;
  std::optional<size_t> fail_after;

  // The returned function holds `this`, so the TestOpener must outlive each load that uses it. The
  // fixture keeps one for the whole test, and its counts therefore run on from load to load.
  ArchiveOpener opener() {
    return [this](const fs::path& path) -> Result<std::unique_ptr<ByteSource>> {
      ++opens;
      if (failures > 0) {
        --failures;
        return failure("Too many open files");
      }
      Result<std::unique_ptr<ByteSource>> file = open_archive_file(path);
      if (!file || !fail_after) return file;
      // Taking the value out of `fail_after` makes the fault happen once: the next open gets the
      // plain file again. An open that fails by itself returns earlier and leaves the setting for
      // a later one.
      return std::make_unique<FailingSource>(std::move(*file), std::exchange(fail_after, std::nullopt).value());
    };
  }

  class FailingSource final : public ByteSource {
   public:
    FailingSource(std::unique_ptr<ByteSource> inner, size_t left) : inner_(std::move(inner)), left_(left) {}
    ReadResult<size_t> read(std::span<char> buffer) override {
      // Comes before the inner read, so a file of exactly `left_` bytes ends in a fault and not in
      // a normal end; a shorter one ends normally.
      if (left_ == 0) return std::unexpected(ReadFault{ReadFaultKind::System, "Input/output error"});
      // Cutting the buffer to `left_` keeps the subtraction below from going under zero and puts
      // the fault after exactly the number of bytes asked for.
      ReadResult<size_t> n = inner_->read(buffer.first(std::min(buffer.size(), left_)));
      if (n) left_ -= *n;
      return n;
    }

   private:
    std::unique_ptr<ByteSource> inner_;
    size_t left_;
  };
};

class RegistryLoader : public ::testing::Test {
 protected:
  // Takes the cache mutex for this one load and lets it go on return, because load_registries
  // wants a lock on that very mutex.
  Registry load(const WantedPackages& wanted, std::vector<std::string> depot_names = {"d1", "d2"}) {
    std::vector<fs::path> depots;
    for (const std::string& name : depot_names) depots.push_back(tree / name);
    std::unique_lock lock(cache.mutex);
    return load_registries(cache, lock, depots, wanted, opener.opener());
  }

  // Two packages, of which only A varies; B has 0.1.0 throughout. A version written with a
  // trailing `!` is one the loader must leave out of its result.
  std::vector<ArchiveMember> registry_members(const std::vector<std::string>& a_versions,
                                              const std::string& a_name = "A") {
    return {{"Registry.toml", registry_toml({{UUID_A, a_name, "A/A"}, {UUID_B, "B", "B/B"}})},
            {"A/A/Versions.toml", versions_toml(a_versions)},
            {"B/B/Versions.toml", versions_toml({"0.1.0"})}};
  }

  // Writes versions for A only, so a registry text that also lists B points to a file that isn't
  // there.
  void write_unpacked(const std::string& folder, const std::string& registry, const std::string& a_versions) {
    tree.file(folder + "/Registry.toml", registry);
    tree.file(folder + "/A/A/Versions.toml", a_versions);
  }

  TempTree tree;
  RegistryCache cache;
  TestOpener opener;
};

TEST_F(RegistryLoader, EmptyWantedChangesNothing) {
  fs::path archive = write_packed(tree, "d1", "General", registry_members({"1.0.0"}));
  EXPECT_EQ(describe_registry(load(wanted_ab())), "A 1.0.0;B 0.1.0;");
  fs::remove(archive);
  // Wanting nothing must not count as a reason to clean up: the cached entry stays although its
  // archive has just been deleted.
  EXPECT_TRUE(load({}).packages.empty());
  EXPECT_EQ(cache.entries.size(), 1u);
  // Here something is wanted but no depot has a descriptor for the cached archive, so the entry
  // goes.
  EXPECT_TRUE(load(wanted_ab(), {"missing"}).packages.empty());
  EXPECT_TRUE(cache.entries.empty());
}

TEST_F(RegistryLoader, UnpackedRegistry) {
  std::string listed = registry_toml({{UUID_A, "A", "A/A"}, {UUID_B, "B", "B/B"}});
  write_unpacked("d1/registries/Local", listed, versions_toml({"1.2.0", "1.0.0", "1.1.0!"}));
  // B's Versions.toml is missing.
  EXPECT_EQ(describe_registry(load(wanted_ab())), "A 1.0.0 1.2.0;");
  tree.file("d1/registries/Local/A/A/Versions.toml", "[\"1.0.0\"\n");
  // A's versions file is there but doesn't parse, so A is kept with no versions. That differs from
  // B above, whose file is missing and which is left out altogether.
  EXPECT_EQ(describe_registry(load(wanted_ab())), "A;");
  // Unpacked registries never enter the cache, which is also why the rewritten file took effect at
  // once.
  EXPECT_TRUE(cache.entries.empty());
  // Wanted under another name.
  EXPECT_TRUE(load({{*parse_uuid(UUID_A), "Other"}}).packages.empty());
}

TEST_F(RegistryLoader, LaterSpellingOfAUuidWins) {
  // "0000000a-..." sorts before "0000000a0...", so the bare spelling is later.
  tree.file("d1/registries/Local/Registry.toml",
            registry_toml({{UUID_A, "A", "First"}, {"0000000a000000000000000000000000", "A", "Second"}}));
  tree.file("d1/registries/Local/First/Versions.toml", versions_toml({"1.0.0"}));
  tree.file("d1/registries/Local/Second/Versions.toml", versions_toml({"2.0.0"}));
  // 1.0.0 is absent, so the later entry replaces the earlier one and their versions are not
  // merged.
  EXPECT_EQ(describe_registry(load(wanted_ab())), "A 2.0.0;");
}

TEST_F(RegistryLoader, DescriptorShadowsItsFolder) {
  write_unpacked("d1/registries/General", registry_toml({{UUID_A, "A", "A/A"}}), versions_toml({"9.0.0"}));
  tree.file("d1/registries/General.toml", "path = \"General.tar.gz\"\ngit-tree-sha1 = \"h\"\n");
  // The descriptor's archive doesn't exist yet, and still the folder of the same name isn't used
  // in its place: 9.0.0 must not show up.
  EXPECT_TRUE(load(wanted_ab()).packages.empty());
  write_packed(tree, "d1", "General", registry_members({"1.0.0"}));
  EXPECT_EQ(describe_registry(load(wanted_ab())), "A 1.0.0;B 0.1.0;");
}

TEST_F(RegistryLoader, IgnoredNames) {
  std::vector<ArchiveMember> members = registry_members({"1.0.0"});
  write_packed(tree, "d1", "General", members);
  fs::path folder = tree / "d1/registries";
  // The extension is matched with its case, so this rename alone takes the registry out of sight.
  fs::rename(folder / "General.toml", folder / "REGISTRY.TOML");
  fs::copy_file(folder / "REGISTRY.TOML", folder / ".toml");
  fs::copy_file(folder / "REGISTRY.TOML", folder / "General.json");
  fs::copy_file(folder / "REGISTRY.TOML", folder / "General.toml.bak");
  EXPECT_TRUE(load(wanted_ab()).packages.empty());
  // The result would also be empty if an archive had been opened and rejected; the count shows
  // that none was.
  EXPECT_EQ(opener.opens, 0);
  // For std::filesystem `.toml` is a name without an extension, while `..toml` is the stem `.`
  // with the extension `.toml`, so this copy counts as a descriptor.
  fs::copy_file(folder / "REGISTRY.TOML", folder / "..toml");
  EXPECT_EQ(describe_registry(load(wanted_ab())), "A 1.0.0;B 0.1.0;");
}

TEST_F(RegistryLoader, UnionOfRegistries) {
  write_unpacked("d1/registries/Local", registry_toml({{UUID_A, "A", "A/A"}}), versions_toml({"1.0.0", "2.0.0!"}));
  write_packed(tree, "d2", "General", registry_members({"2.0.0", "1.0.0!", "3.0.0"}));
  write_packed(tree, "d2", "Renamed", registry_members({"4.0.0"}, "NotA"));
  // A version left out by one registry still counts if another offers it: 2.0.0 comes from d2 and
  // 1.0.0 from d1. 4.0.0 is missing because its registry calls the package `NotA`.
  EXPECT_EQ(describe_registry(load(wanted_ab())), "A 1.0.0 2.0.0 3.0.0;B 0.1.0;");
}

TEST_F(RegistryLoader, CacheReuseAndInvalidation) {
  fs::path archive = write_packed(tree, "d1", "General", registry_members({"1.0.0"}));
  EXPECT_EQ(describe_registry(load(wanted_ab())), "A 1.0.0;B 0.1.0;");
  EXPECT_EQ(describe_registry(load(wanted_ab())), "A 1.0.0;B 0.1.0;");
  // The second load was answered from the cache.
  EXPECT_EQ(opener.opens, 1);
  // A new tree hash text.
  tree.file("d1/registries/General.toml", "path = \"General.tar.gz\"\ngit-tree-sha1 = \"h2\"\n");
  load(wanted_ab());
  // The archive is untouched; the changed text in the descriptor is enough to read it again.
  EXPECT_EQ(opener.opens, 2);
  // The same bytes with another time.
  struct timespec times[2] = {{0, UTIME_OMIT}, {12345, 678}};
  // UTIME_OMIT leaves the access time as it is, so the modification time is the only thing set, to
  // 12345 s and 678 ns.
  ASSERT_EQ(::utimensat(AT_FDCWD, archive.c_str(), times, 0), 0);
  load(wanted_ab());
  EXPECT_EQ(opener.opens, 3);
  // A rewritten archive.
  write_packed(tree, "d1", "General", registry_members({"1.0.0", "1.1.0"}), "h2");
  EXPECT_EQ(describe_registry(load(wanted_ab())), "A 1.0.0 1.1.0;B 0.1.0;");
  EXPECT_EQ(opener.opens, 4);
}

TEST_F(RegistryLoader, DamagedArchiveStaysCachedAsEmpty) {
  fs::path archive = write_packed(tree, "d1", "General", registry_members({"1.0.0"}));
  std::string bytes = testing::gzip_compress(testing::ustar_archive(registry_members({"1.0.0"})));
  // Half of a gzip stream: opening and reading it work, but unpacking can't finish.
  tree.file("d1/registries/General.tar.gz", bytes.substr(0, bytes.size() / 2));
  EXPECT_TRUE(load(wanted_ab()).packages.empty());
  EXPECT_TRUE(load(wanted_ab()).packages.empty());
  // Damage lies in the bytes, and reading them again would give the same, so the empty result is
  // cached and the second load opens nothing. Only a changed archive ends this, as the rewrite
  // below does.
  EXPECT_EQ(opener.opens, 1);
  ASSERT_EQ(cache.entries.size(), 1u);
  EXPECT_TRUE(cache.entries.begin()->second.packages.packages.empty());
  write_packed(tree, "d1", "General", registry_members({"1.0.0"}));
  EXPECT_EQ(describe_registry(load(wanted_ab())), "A 1.0.0;B 0.1.0;");
}

TEST_F(RegistryLoader, FailedOpenOrReadIsTriedAgain) {
  write_packed(tree, "d1", "General", registry_members({"1.0.0"}));
  opener.failures = 1;
  EXPECT_TRUE(load(wanted_ab()).packages.empty());
  // A failed open says nothing about the archive. Were the empty result cached here, the registry
  // would stay lost after the trouble had passed.
  EXPECT_TRUE(cache.entries.empty());
  EXPECT_EQ(describe_registry(load(wanted_ab())), "A 1.0.0;B 0.1.0;");

  // The load above cached the registry. With that entry in place the next load would open nothing
  // and never meet the fault.
  cache.entries.clear();
  opener.fail_after = 100;
  EXPECT_TRUE(load(wanted_ab()).packages.empty());
  EXPECT_TRUE(cache.entries.empty());
  EXPECT_EQ(describe_registry(load(wanted_ab())), "A 1.0.0;B 0.1.0;");
  // Failed open, good load, broken read, good load.
  EXPECT_EQ(opener.opens, 4);
}

TEST_F(RegistryLoader, DroppedAndRefusedDescriptors) {
  write_packed(tree, "d1", "General", registry_members({"1.0.0"}));
  write_packed(tree, "d2", "Other", registry_members({"2.0.0"}));
  EXPECT_EQ(describe_registry(load(wanted_ab())), "A 1.0.0 2.0.0;B 0.1.0;");
  EXPECT_EQ(cache.entries.size(), 2u);
  fs::remove(tree / "d2/registries/Other.toml");
  EXPECT_EQ(describe_registry(load(wanted_ab())), "A 1.0.0;B 0.1.0;");
  ASSERT_EQ(cache.entries.size(), 1u);
  // Entries are keyed by the path of the archive, not by that of the descriptor.
  EXPECT_EQ(cache.entries.begin()->first, tree / "d1/registries/General.tar.gz");

  std::string absolute = (tree / "d1/registries/General.tar.gz").string();
  // The first two do lead to the existing archive, so it is their form that gets them refused. The
  // first pass also shows that a refused descriptor loses the entry cached from before.
  for (const std::string& path : {absolute, std::string("../registries/General.tar.gz"), std::string("./")}) {
    tree.file("d1/registries/General.toml", fmt::format("path = \"{}\"\ngit-tree-sha1 = \"h\"\n", path));
    EXPECT_TRUE(load(wanted_ab()).packages.empty()) << path;
    EXPECT_TRUE(cache.entries.empty()) << path;
  }
  // The path is good again; now the hash is an integer where a string is needed.
  tree.file("d1/registries/General.toml", "path = \"General.tar.gz\"\ngit-tree-sha1 = 1\n");
  EXPECT_TRUE(load(wanted_ab()).packages.empty());
}

// Nothing but regular files is opened: none of these may block.
TEST_F(RegistryLoader, FifosYieldNothing) {
  fs::create_directories(tree / "d1/registries/Local/A/A");
  fs::create_directories(tree / "d2/registries/Unpacked/A/A");
  tree.file("d2/registries/Unpacked/Registry.toml", registry_toml({{UUID_A, "A", "A/A"}}));
  tree.file("d2/registries/Packed.toml", "path = \"fifo.tar.gz\"\ngit-tree-sha1 = \"h\"\n");
  // One fifo for each kind of file the loader reads: descriptor, registry list, versions file and
  // archive.
  for (const char* fifo : {"d1/registries/Fifo.toml", "d1/registries/Local/Registry.toml",
                           "d2/registries/Unpacked/A/A/Versions.toml", "d2/registries/fifo.tar.gz"})
    ASSERT_EQ(::mkfifo((tree / fifo).c_str(), 0644), 0) << fifo;
  EXPECT_TRUE(load(wanted_ab()).packages.empty());
  EXPECT_TRUE(cache.entries.empty());
  write_packed(tree, "d1", "General", registry_members({"1.0.0"}));
  // The fifos are still there, and the good registry beside them loads all the same.
  EXPECT_EQ(describe_registry(load(wanted_ab())), "A 1.0.0;B 0.1.0;");
}

TEST(RegistryLoaderLock, TheCallerHoldsTheCacheMutex) {
  RegistryCache cache;
  std::mutex other;
  // Holds a lock, but on a different mutex, so checking only that the lock is held would not catch
  // it. With no depots given, there is little else in the call that could throw.
  std::unique_lock wrong(other);
  std::vector<fs::path> depots;
  EXPECT_THROW((void)load_registries(cache, wrong, depots, wanted_ab()), InvariantError);
}

}  // namespace
}  // namespace quelm::env
