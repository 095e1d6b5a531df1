// The readers of registry files: capped texts, registry-relative paths,
// `packages` entries and `Versions.toml` files.

#include "env/registry_files.hpp"

#include <sys/stat.h>

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "env/capped_read.hpp"
#include "support/temp_tree.hpp"
#include "toml/parser.hpp"

namespace quelm::env {
namespace {

using julia_version::JuliaVersion;
using testing::TempTree;

// Hands out a text in pieces, then an optional fault instead of the end.
class PieceSource final : public ByteSource {
 public:
  // Without a fault the text ends in the ordinary way, by a read of zero bytes; with one, the
  // fault takes the place of that zero.
  PieceSource(std::string text, std::optional<ReadFault> fault = std::nullopt)
      : text_(std::move(text)), fault_(std::move(fault)) {}
  ReadResult<size_t> read(std::span<char> buffer) override {
    // `at_` stays at the end once it gets there, so a further read repeats the same answer, be it
    // the fault or the zero.
    if (at_ == text_.size()) {
      if (fault_) return std::unexpected(*fault_);
      return size_t{0};
    }
    // A piece is the smallest of the buffer, the rest of the text and 1000003 bytes, so a longer
    // text arrives in several reads however large the reader's buffer is, and the reader has to
    // join them.
    size_t n = std::min({buffer.size(), text_.size() - at_, size_t{1000003}});
    std::copy_n(text_.data() + at_, n, buffer.data());
    at_ += n;
    return n;
  }

 private:
  std::string text_;
  std::optional<ReadFault> fault_;
  size_t at_ = 0;
};

TEST(RegistryFiles, CappedTextLimitAndErrors) {
  struct Case {
    std::string text;
    const char* error;  // null: the text comes back whole
  };
  // The limit itself is still allowed: a text of exactly REGISTRY_TEXT_LIMIT bytes passes and one
  // byte more is refused. The last two rows are broken UTF-8 in different ways: 0xff can't occur
  // in it at all, while 0xc3 opens a two-byte sequence that the end of the text cuts short.
  const Case cases[] = {
      {"", nullptr},
      {std::string(REGISTRY_TEXT_LIMIT, 'a'), nullptr},
      {std::string(REGISTRY_TEXT_LIMIT + 1, 'a'), "registry entry too large"},
      {"ok \xff", "stream did not contain valid UTF-8"},
      {"caf\xc3", "stream did not contain valid UTF-8"},
  };
  for (const Case& c : cases) {
    PieceSource source(c.text);
    ReadResult<std::string> text = read_capped_text(source);
    if (!c.error) {
      ASSERT_TRUE(text) << text.error().message;
      EXPECT_EQ(text->size(), c.text.size());
    } else {
      // Prints the length and not the text, which is over the limit in one of the cases.
      ASSERT_FALSE(text) << c.text.size();
      EXPECT_EQ(text.error().kind, ReadFaultKind::Data);
      EXPECT_EQ(text.error().message, c.error);
    }
  }
}

// Never ends: the read must stop by itself.
class EndlessSource final : public ByteSource {
 public:
  // Fills whatever buffer it gets and never returns zero, so a reader that checked the size only
  // after the end of the stream would not return.
  ReadResult<size_t> read(std::span<char> buffer) override {
    std::fill(buffer.begin(), buffer.end(), 'a');
    return buffer.size();
  }
};

TEST(RegistryFiles, CappedTextStopsPastTheLimit) {
  EndlessSource source;
  ReadResult<std::string> text = read_capped_text(source);
  ASSERT_FALSE(text);
  EXPECT_EQ(text.error().message, "registry entry too large");
}

// The fault comes after seven good bytes. They must not come back as a short text, and the fault
// keeps its kind: System for a failed read, as against Data for contents that were refused.
TEST(RegistryFiles, CappedTextPassesFaultsOfTheSourceOn) {
  PieceSource source("partial", ReadFault{ReadFaultKind::System, "Input/output error"});
  ReadResult<std::string> text = read_capped_text(source);
  ASSERT_FALSE(text);
  EXPECT_EQ(text.error().kind, ReadFaultKind::System);
  EXPECT_EQ(text.error().message, "Input/output error");
}

TEST(RegistryFiles, ReadRegistryToml) {
  TempTree tree;
  tree.file("empty.toml");
  tree.file("bad.toml", "a = ");
  tree.file("good.toml", "[packages]\n");
  // Well-formed TOML, so only its size can be the reason for refusal: the quoted value alone has
  // REGISTRY_TEXT_LIMIT bytes and the seven around it push the file over.
  tree.file("large.toml", "a = \"" + std::string(REGISTRY_TEXT_LIMIT, 'b') + "\"\n");
  // Opening a fifo for reading normally waits for a writer, and there is none here, so a reader
  // that simply opened the path would hang the test.
  ASSERT_EQ(::mkfifo((tree / "fifo.toml").c_str(), 0644), 0);
  tree.folder("folder.toml");
  tree.link("good.toml", "link.toml");

  std::optional<TomlFile> empty = read_registry_toml(tree / "empty.toml");
  // An empty file is a valid document with an empty root table, which is not the same as no
  // document.
  ASSERT_TRUE(empty);
  EXPECT_TRUE(empty->document.entries(empty->document.root()).empty());
  EXPECT_TRUE(read_registry_toml(tree / "good.toml"));
  EXPECT_TRUE(read_registry_toml(tree / "link.toml"));
  // A caller gets the same empty optional for each of these and can't tell a missing file from a
  // damaged one.
  for (const char* name : {"missing.toml", "bad.toml", "large.toml", "fifo.toml", "folder.toml"})
    EXPECT_FALSE(read_registry_toml(tree / name)) << name;
}

TEST(RegistryFiles, RelativePaths) {
  struct Case {
    const char* text;
    const char* path;  // null: refused
  };
  // Empty and `.` parts are dropped, and a path with nothing left after that is refused. A `..`
  // part is refused even where the result would stay inside the registry: `A/../B` is not
  // shortened to `B`.
  const Case cases[] = {
      {"A/Example", "A/Example"},
      {"./A/./Example", "A/Example"},
      {"A//Example/", "A/Example"},
      {"Registry.toml", "Registry.toml"},
      {"A/../B", nullptr},
      {"../B", nullptr},
      {"/etc/B", nullptr},
      {"", nullptr},
      {".", nullptr},
      {"./", nullptr},
      {"..", nullptr},
  };
  for (const Case& c : cases) {
    std::optional<std::filesystem::path> path = registry_relative_path(c.text);
    if (c.path) {
      ASSERT_TRUE(path) << c.text;
      // Compares the exact spelling. The `==` of std::filesystem::path goes part by part and would
      // take `A//Example` for `A/Example`.
      EXPECT_EQ(path->native(), c.path) << c.text;
    } else {
      // The streamed message is evaluated only when the check fails, that is, when `path` does
      // hold a value to dereference.
      EXPECT_FALSE(path) << c.text << " gave " << path->native();
    }
  }
}

// The entry under `key` of a one-entry table written as `key = VALUE`.
std::optional<RegistryEntry> entry_of(const std::string& key, const std::string& value) {
  // Quoting the key lets braces, colons and blanks reach the entry parser as part of one key.
  // `value` is pasted in as it is and has to be TOML already.
  std::string text = "\"" + key + "\" = " + value + "\n";
  toml::DocumentResult document = toml::parse_document(std::string_view(text));
  // The callers that expect a refusal also accept an empty optional. Without this check, a case
  // with a typing error in its TOML would pass as refused.
  EXPECT_TRUE(document) << text;
  if (!document) return std::nullopt;
  const toml::Entry& entry = document->entries(document->root())[0];
  return parse_registry_entry(entry.key, *document, entry.value);
}

TEST(RegistryFiles, EntryKeysAreUuids) {
  const std::string value = "{ name = \"Example\", path = \"E/Example\" }";
  // Dashes may stand anywhere and letter case is free; what counts is that 32 hex digits remain,
  // which then print in the one usual form.
  const char* same[] = {"01234567-89ab-cdef-0123-456789abcdef", "0123456789ABCDEF0123456789abcdef",
                        "-0123-4567-89ab-cdef0123456789abcdef--", "0-123456789abcdef0123456789abcdef"};
  for (const char* key : same) {
    std::optional<RegistryEntry> entry = entry_of(key, value);
    ASSERT_TRUE(entry) << key;
    EXPECT_EQ(format_uuid(entry->uuid), "01234567-89ab-cdef-0123-456789abcdef") << key;
    EXPECT_EQ(entry->name, "Example");
    EXPECT_EQ(entry->path.native(), "E/Example");
  }
  // In order: 31 digits, 33 digits, braces, a prefix, a trailing blank, and a last digit that
  // isn't hexadecimal.
  const char* refused[] = {"0123456789abcdef0123456789abcde",        "0123456789abcdef0123456789abcdef0",
                           "{01234567-89ab-cdef-0123-456789abcdef}", "urn:uuid:0123456789abcdef0123456789abcdef",
                           "0123456789abcdef0123456789abcdef ",      "0123456789abcdef0123456789abcdeg"};
  for (const char* key : refused) EXPECT_FALSE(entry_of(key, value)) << key;
}

TEST(RegistryFiles, EntryValues) {
  const std::string key = "01234567-89ab-cdef-0123-456789abcdef";
  // Keys the reader doesn't know, such as `extra`, don't spoil an entry.
  EXPECT_TRUE(entry_of(key, "{ name = \"Example\", path = \"./E/Example\", extra = 1 }"));
  // Both `name` and `path` must be there and be strings, and the path must pass the rules for
  // relative paths; the last row is not a table at all.
  const char* refused[] = {
      "{ name = \"Example\", path = \"../E/Example\" }",
      "{ name = 7, path = \"E/Example\" }",
      "{ name = \"Example\" }",
      "{ path = \"E/Example\" }",
      "{ name = \"Example\", path = \"/E\" }",
      "{ name = \"Example\", path = [\"E\"] }",
      "\"Example\"",
  };
  for (const char* value : refused) EXPECT_FALSE(entry_of(key, value)) << value;
}

// Forty hex digits. The cases below shorten it to 39, lengthen it to 41 and swap in a `g`.
constexpr const char* HASH = "46e44e869b4d90b96bd8ed1fdcf32244fddfb6cc";

std::string version_entry(const std::string& key, const std::string& body) {
  // The quotes keep the version a single table name; a bare `[1.2.3]` would mean three nested
  // tables.
  return "[\"" + key + "\"]\n" + body + "\n";
}

TEST(RegistryFiles, VersionKeysAndFlags) {
  struct Case {
    std::string key;
    std::string body;
    std::optional<JuliaVersion> version;
  };
  const std::string hash = std::string("git-tree-sha1 = \"") + HASH + "\"";
  // A build suffix is cut off and leading zeros are read as plain numbers, but a prerelease, a `v`
  // or a wrong number of parts drops the version. 4294967295 is the largest 32-bit unsigned value,
  // so the next number up is refused and does not wrap to 0. A `yanked` that is not a boolean
  // drops the version too, even the string "false".
  const Case cases[] = {
      {"1.2.3", hash, JuliaVersion{1, 2, 3}},
      {"1.2.3+build.7", hash, JuliaVersion{1, 2, 3}},
      {"01.2.03", hash, JuliaVersion{1, 2, 3}},
      {"4294967295.0.0", hash, JuliaVersion{4294967295u, 0, 0}},
      {"1.2.3-rc1", hash, std::nullopt},
      {"1.2", hash, std::nullopt},
      {"1.2.3.4", hash, std::nullopt},
      {"v1.2.3", hash, std::nullopt},
      {"1..3", hash, std::nullopt},
      {"4294967296.0.0", hash, std::nullopt},
      {"1.2.3", hash + "\nyanked = false", JuliaVersion{1, 2, 3}},
      {"1.2.3", hash + "\nyanked = true", std::nullopt},
      {"1.2.3", hash + "\nyanked = \"false\"", std::nullopt},
      {"1.2.3", "git-tree-sha1 = \"" + std::string(HASH).substr(1) + "\"", std::nullopt},
      {"1.2.3", "git-tree-sha1 = \"" + std::string(HASH) + "0\"", std::nullopt},
      {"1.2.3", "git-tree-sha1 = \"g" + std::string(HASH).substr(1) + "\"", std::nullopt},
      {"1.2.3", "git-tree-sha1 = \"46E44E869B4D90B96BD8ED1FDCF32244FDDFB6CC\"", JuliaVersion{1, 2, 3}},
      {"1.2.3", "", std::nullopt},
  };
  for (const Case& c : cases) {
    std::string text = version_entry(c.key, c.body);
    VersionSet versions = parse_versions_toml(text);
    if (c.version)
      EXPECT_EQ(versions, VersionSet{*c.version}) << text;
    else
      EXPECT_TRUE(versions.empty()) << text;
  }
  // Not a table at all.
  EXPECT_TRUE(parse_versions_toml("\"1.2.3\" = 1\n").empty());
}

TEST(RegistryFiles, VersionSets) {
  const std::string hash = std::string("git-tree-sha1 = \"") + HASH + "\"";
  EXPECT_TRUE(parse_versions_toml("").empty());
  // The header is never closed, so the file as a whole doesn't parse and yields no versions.
  EXPECT_TRUE(parse_versions_toml("[\"1.0.0\"\n").empty());
  EXPECT_TRUE(parse_versions_toml(version_entry("1.0", hash) + version_entry("x", hash)).empty());
  // Four tables give three versions, because `1.9.0+b` loses its suffix and falls together with
  // `1.9.0`.
  VersionSet versions = parse_versions_toml(version_entry("1.10.0", hash) + version_entry("1.9.0+b", hash) +
                                            version_entry("1.9.0", hash) + version_entry("0.1.2", hash));
  EXPECT_EQ(versions, (VersionSet{{0, 1, 2}, {1, 9, 0}, {1, 10, 0}}));
}

}  // namespace
}  // namespace quelm::env
