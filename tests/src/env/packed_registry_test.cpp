// Packed registry archives: the gzip and tar readers and the packages read
// from an archive.

#include "env/registry/packed_registry.hpp"

#include <string>
#include <vector>

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "env/registry/gzip_source.hpp"
#include "env/registry/tar_reader.hpp"
#include "registry_archive.hpp"
#include "registry_depot.hpp"

namespace quelm::env {
namespace {

using testing::ArchiveMember;
using namespace registry_testing;

// Hands out bytes in small pieces, so that every reader meets piece borders.
class BytesSource final : public ByteSource {
 public:
  // `piece` caps what one call hands out and must be above zero, because a result of 0 bytes means
  // the end of the input.
  explicit BytesSource(std::string bytes, size_t piece = 777) : bytes_(std::move(bytes)), piece_(piece) {}
  ReadResult<size_t> read(std::span<char> buffer) override {
    // The smallest of the room in the buffer, the bytes left and the piece size. With 2000 bytes
    // and a large buffer the calls return 777, 777, 446 and then 0. `at_` never passes the size,
    // so the subtraction cannot wrap.
    size_t n = std::min({buffer.size(), bytes_.size() - at_, piece_});
    std::copy_n(bytes_.data() + at_, n, buffer.data());
    at_ += n;
    return n;
  }

 private:
  std::string bytes_;
  size_t piece_;
  size_t at_ = 0;
};

// A copy of what the tar reader reported, so that entries remain usable after the reader has moved
// on.
struct ReadEntry {
  std::string path;
  char type;
  std::string data;
};

// Every entry of a gzip-compressed tar, or the fault that stopped the reading.
ReadResult<std::vector<ReadEntry>> read_entries(std::string gzip_bytes) {
  // Each layer draws from the one above it, so they are declared from the raw bytes outwards and
  // destroyed in the opposite order.
  BytesSource file(std::move(gzip_bytes));
  GzipSource gzip(file);
  TarReader tar(gzip);
  std::vector<ReadEntry> entries;
  for (;;) {
    // The result has two levels: the outer one holds a fault, and the inner one is empty at the
    // end of the archive. The outer must be tested first.
    ReadResult<std::optional<TarEntry>> entry = tar.next();
    if (!entry) return std::unexpected(entry.error());
    if (!*entry) break;
    // The data belongs to the entry the reader stands on, so it has to be taken before the next
    // call of `next`.
    ReadResult<std::string> data = read_capped_text(tar);
    if (!data) return std::unexpected(data.error());
    entries.push_back({(*entry)->path, (*entry)->type, *data});
  }
  return entries;
}

// The counterpart of `read_entries`: members are laid out as a ustar archive first and compressed
// after that.
std::string packed(const std::vector<ArchiveMember>& members) {
  return testing::gzip_compress(testing::ustar_archive(members), 1);
}

TEST(PackedRegistry, TarPathForms) {
  // 185 bytes, too long for the 100-byte name field of a ustar header. It fits only when split at
  // the first slash, with 90 bytes in the prefix and 94 in the name.
  std::string deep = fmt::format("{}/{}/Versions.toml", std::string(90, 'p'), std::string(80, 'q'));
  // 314 bytes here and 264 in the GNU path below are more than the ustar name and prefix can hold
  // together, so both need a record of their own in front of the entry.
  std::string pax_path = std::string(300, 'x') + "/Versions.toml";
  std::string gnu_path = std::string(250, 'y') + "/Registry.toml";
  std::vector<ArchiveMember> members = {
      {"plain.txt", "one"},
      {deep, "two"},
      {"PaxHeaders/x", testing::pax_record("mtime", "1.5") + testing::pax_record("path", pax_path), 'x'},
      {"short-name", "three"},
      {"././@LongLink", gnu_path + std::string(1, '\0'), 'L'},
      {"cut-name", "four"},
      {"folder/", "", '5'},
      {"after", "five"},
  };
  ReadResult<std::vector<ReadEntry>> entries = read_entries(packed(members));
  ASSERT_TRUE(entries) << entries.error().message;
  // Eight members give six entries, as the `x` and `L` records are used up by the reader and not
  // handed out.
  ASSERT_EQ(entries->size(), 6u);
  EXPECT_EQ((*entries)[0].path, "plain.txt");
  EXPECT_EQ((*entries)[1].path, deep);
  EXPECT_EQ((*entries)[1].data, "two");
  // The record for `mtime` comes first in the same header, so the reader has to pass over keys it
  // has no use for to find `path`.
  EXPECT_EQ((*entries)[2].path, pax_path);
  EXPECT_EQ((*entries)[2].data, "three");
  // The NUL that ends the long name in the archive is not part of the path.
  EXPECT_EQ((*entries)[3].path, gnu_path);
  EXPECT_EQ((*entries)[4].type, '5');
  // The renaming records name only the entry right after them.
  EXPECT_EQ((*entries)[5].path, "after");
  EXPECT_EQ((*entries)[5].data, "five");
}

TEST(PackedRegistry, GzipMembersAndTrailingBytes) {
  std::string tar = testing::ustar_archive(std::vector<ArchiveMember>{{"a", std::string(70000, 'a')}});
  // The cut falls 488 bytes into the data of `a`, after its 512-byte header, so one tar entry runs
  // across two gzip members.
  std::string split = testing::gzip_compress(tar.substr(0, 1000)) + testing::gzip_compress(tar.substr(1000));
  ReadResult<std::vector<ReadEntry>> entries = read_entries(split);
  ASSERT_TRUE(entries) << entries.error().message;
  ASSERT_EQ(entries->size(), 1u);
  EXPECT_EQ((*entries)[0].data.size(), 70000u);
  // Bytes after the last member that start none are ignored.
  BytesSource padded(testing::gzip_compress(tar) + std::string(100, '\0'));
  // The archive has no `Registry.toml`; that alone is no fault, so the call succeeds with nothing
  // in the registry.
  EXPECT_TRUE(read_packed_registry(padded));
}

TEST(PackedRegistry, DamagedStreamsAreDataFaults) {
  std::vector<ArchiveMember> members = {{"a", std::string(5000, 'a')}, {"b", "b"}};
  std::string tar = testing::ustar_archive(members);
  std::string gzip = testing::gzip_compress(tar);
  std::string bad_checksum = tar;
  // The first byte of the name changes while the stored header checksum stays as it was.
  bad_checksum[0] = 'z';
  std::string bad_size = tar;
  // Offset 124 is where the size field starts, and `9` is no octal digit. The header checksum no
  // longer matches either.
  bad_size[124] = '9';
  std::string flipped = gzip;
  flipped[gzip.size() / 2] ^= 0x55;
  // Two cuts of the compressed stream, the second losing the last 4 bytes of the gzip trailer; a
  // changed byte; no gzip at all; the two bad headers; archives ending inside the data and inside
  // a header. The last two are pax records: one claims 12 bytes but has 10, the other has the
  // right length of 5 but no `=`.
  const std::string cases[] = {
      gzip.substr(0, gzip.size() / 2),
      gzip.substr(0, gzip.size() - 4),
      flipped,
      "not gzip at all",
      testing::gzip_compress(bad_checksum),
      testing::gzip_compress(bad_size),
      testing::gzip_compress(tar.substr(0, 512 + 100)),
      testing::gzip_compress(tar.substr(0, 300)),
      testing::gzip_compress(testing::ustar_archive(std::vector<ArchiveMember>{{"p", "12 path=x\n", 'x'}})),
      testing::gzip_compress(testing::ustar_archive(std::vector<ArchiveMember>{{"p", "5 pa\n", 'x'}})),
  };
  for (size_t i = 0; i < std::size(cases); ++i) {
    BytesSource file(cases[i]);
    ReadResult<Registry> registry = read_packed_registry(file);
    ASSERT_FALSE(registry) << i;
    EXPECT_EQ(registry.error().kind, ReadFaultKind::Data) << i;
  }
  // The end of the stream right at a header ends the archive.
  BytesSource unmarked(testing::gzip_compress(tar.substr(0, 512 + 5120)));
  // The 5000 bytes of `a` are padded to ten blocks, 5120 bytes, so the cut falls exactly before
  // the header of `b`, and the usual zero blocks at the end are gone.
  EXPECT_TRUE(read_packed_registry(unmarked));
}

ReadResult<Registry> read_registry(const std::vector<ArchiveMember>& members) {
  BytesSource file(packed(members));
  return read_packed_registry(file);
}

TEST(PackedRegistry, PackagesOfAnArchive) {
  std::string root = registry_toml({{UUID_A, "A", "A"}, {UUID_B, "B", "B"}});
  ReadResult<Registry> registry = read_registry({
      {"./Registry.toml", root},
      {"./A/Versions.toml", versions_toml({"1.0.0", "1.1.0!"})},
      {"./A/Versions.toml", versions_toml({"2.0.0"})},
      {"C/Versions.toml", versions_toml({"3.0.0"})},
      {"A/Package.toml", "name = \"A\"\n"},
  });
  ASSERT_TRUE(registry);
  // B has no Versions.toml; the later A/Versions.toml replaces the earlier.
  EXPECT_EQ(describe_registry(*registry), "A 2.0.0;");
}

TEST(PackedRegistry, RootFileRules) {
  std::string root = registry_toml({{UUID_A, "A", "A"}});
  std::string versions = versions_toml({"1.0.0"});
  struct Case {
    std::vector<ArchiveMember> members;
    const char* expected;
  };
  // Only a regular file named `Registry.toml` at the top of the archive counts, and the last one
  // wins even when it does not parse. A package whose `Versions.toml` does not parse remains
  // without versions, as `A;`, while one that has no such file is dropped. Both `0` and NUL are
  // type flags of a regular file.
  const Case cases[] = {
      {{{"General/Registry.toml", root}, {"A/Versions.toml", versions}}, ""},
      {{{"Registry.toml", root}, {"A/Versions.toml", versions}, {"Registry.toml", "x = "}}, ""},
      {{{"Registry.toml", "x = "}, {"A/Versions.toml", versions}, {"Registry.toml", root}}, "A 1.0.0;"},
      {{{"Registry.toml", root, '5'}, {"A/Versions.toml", versions}}, ""},
      {{{"Registry.toml", "packages = 1"}, {"A/Versions.toml", versions}}, ""},
      {{{"Registry.toml", root}, {"../A/Versions.toml", versions}}, ""},
      {{{"Registry.toml", root}, {"A/Versions.toml", "[\"1.0.0\"\n"}}, "A;"},
      {{{"Registry.toml", root}, {"A/Versions.toml", versions, '\0'}}, "A 1.0.0;"},
      {{{"Registry.toml", root}, {"A/\xff/../Versions.toml", versions}, {"A/Versions.toml", versions}}, "A 1.0.0;"},
  };
  for (size_t i = 0; i < std::size(cases); ++i) {
    ReadResult<Registry> registry = read_registry(cases[i].members);
    // Text that is valid UTF-8 but wrong as TOML never fails the archive; it only changes which
    // packages are found.
    ASSERT_TRUE(registry) << i;
    EXPECT_EQ(describe_registry(*registry), cases[i].expected) << i;
  }
}

TEST(PackedRegistry, OversizedOrInvalidEntriesStopTheArchive) {
  std::string root = registry_toml({{UUID_A, "A", "A"}});
  // One byte over the limit, and invalid UTF-8 in a versions file and in the root file. Unlike a
  // TOML error, each of these gives up the whole archive.
  const std::vector<ArchiveMember> cases[] = {
      {{"Registry.toml", root}, {"A/Versions.toml", std::string(REGISTRY_TEXT_LIMIT + 1, ' ')}},
      {{"Registry.toml", root}, {"A/Versions.toml", "\xff"}},
      {{"Registry.toml", "\xfe"}},
  };
  for (const auto& members : cases) {
    ReadResult<Registry> registry = read_registry(members);
    ASSERT_FALSE(registry);
    EXPECT_EQ(registry.error().kind, ReadFaultKind::Data);
  }
  // Other entries are skipped unread, whatever they hold.
  ReadResult<Registry> registry = read_registry({{"Registry.toml", root},
                                                 {"A/Versions.toml", versions_toml({"1.0.0"})},
                                                 {"A/Blob", std::string(REGISTRY_TEXT_LIMIT + 1, '\xff')}});
  ASSERT_TRUE(registry);
  // The blob is both too large and invalid UTF-8, so it would have caused a fault had it been read
  // as text.
  EXPECT_EQ(describe_registry(*registry), "A 1.0.0;");
}

// Damaged headers, sizes and names of every kind end in a result or a data
// fault, never in a crash or a hang: bytes of a small archive changed at
// random (fixed seed), before compression so that the tar reader meets them.
TEST(PackedRegistry, MutatedArchivesNeverCrash) {
  std::string root = registry_toml({{UUID_A, "A", "A"}, {UUID_B, "B", "B"}});
  // The archive contains a pax path and a GNU long name, so that changed bytes can also hit the
  // code for renaming records.
  std::string tar = testing::ustar_archive(std::vector<ArchiveMember>{
      {"PaxHeaders/x", testing::pax_record("path", "./Registry.toml"), 'x'},
      {"r", root},
      {"././@LongLink", std::string("A/Versions.toml") + '\0', 'L'},
      {"v", versions_toml({"1.0.0", "1.1.0"})},
      {"B/Versions.toml", versions_toml({"2.0.0"})},
  });
  // The state must not be zero, because the shifts and XORs below would then return zero for ever.
  uint64_t state = 0x9e3779b97f4a7c15u;
  auto next = [&state] {
    state ^= state << 13;
    state ^= state >> 7;
    state ^= state << 17;
    return state;
  };
  size_t faults = 0;
  for (int round = 0; round < 3000; ++round) {
    std::string mutated = tar;
    // Between one and four bytes are changed in each round.
    for (uint64_t edits = 1 + next() % 4; edits > 0; --edits) {
      size_t at = next() % mutated.size();
      // Header fields (sizes, checksums, type flags, lengths) are where a reader goes wrong.
      mutated[at] = static_cast<char>("0177 \0x7L9\xff"[next() % 11]);
    }
    // About one archive in eight is also cut short, at a length from 0 to one byte less than the
    // whole.
    if (next() % 8 == 0) mutated.resize(next() % mutated.size());
    BytesSource file(testing::gzip_compress(mutated, 1));
    ReadResult<Registry> registry = read_packed_registry(file);
    if (!registry) {
      EXPECT_EQ(registry.error().kind, ReadFaultKind::Data);
      ++faults;
    }
  }
  // Guards against a test that passes because the changes have no effect. With the fixed seed the
  // number of faults does not vary from run to run.
  EXPECT_GT(faults, 100u);
}

}  // namespace
}  // namespace quelm::env
