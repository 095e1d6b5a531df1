/*
 * Checks URI handling in layers: text is parsed and its components read, file URIs are turned into
 * paths and back, and URIs that name no local file get placeholder paths. The conversion tests get
 * their Uri from uri_of, so a parse failure is reported there with its text. Percent escapes stay
 * as written in a parsed Uri and are decoded on the way to a path.
 */
#include "text/uri.hpp"

#include <optional>
#include <string>

#include <gtest/gtest.h>

namespace quelm::text {
namespace {

// A function that returns a value cannot use ASSERT, so a refused text is recorded as a failure
// and an empty Uri lets the caller go on.
Uri uri_of(std::string_view text) {
  Result<Uri> uri = parse_uri(text);
  EXPECT_TRUE(uri.has_value()) << text << ": " << (uri ? "" : uri.error());
  return uri ? *uri : Uri();
}

TEST(ParseUri, FindsTheComponents) {
  // The authority is kept whole, with user and port. Only the first "?" starts the query; the
  // later one belongs to it.
  Uri uri = uri_of("https://user@host:80/a/b%20c?x=1&y=/?#frag");
  EXPECT_EQ(uri.scheme(), "https");
  EXPECT_EQ(uri.authority(), "user@host:80");
  EXPECT_EQ(uri.path(), "/a/b%20c");
  EXPECT_EQ(uri.query(), "x=1&y=/?");
  EXPECT_EQ(uri.fragment(), "frag");

  Uri untitled = uri_of("untitled:Untitled-1");
  EXPECT_EQ(untitled.authority(), std::nullopt);
  EXPECT_EQ(untitled.path(), "Untitled-1");
  EXPECT_EQ(untitled.query(), std::nullopt);
  EXPECT_EQ(uri_of("file:///x").authority(), "");
}

TEST(ParseUri, RefusesWhatRfc3986Refuses) {
  for (std::string_view bad : {"", "no-scheme", ":x", "1a:x", "file:///a b", "file:///a%2", "file:///a%zz",
                               "file:///a\xc3\xa9", "file:///a\\b", "file://ho st/x", "file:///x#a#b"}) {
    EXPECT_FALSE(parse_uri(bad).has_value()) << bad;
  }
}

TEST(HasUriScheme, ALetterThenSchemeBytesThenAColon) {
  struct Case {
    std::string_view text;
    bool has_scheme;
  };
  // A later colon does not count: "a b:x" meets a space first, and "/tmp/a:b" does not start with
  // a letter.
  const Case cases[] = {
      {"https://x", true},
      {"untitled:Untitled-1", true},
      {"svn+ssh.v-2:x", true},
      {"a:", true},
      {"", false},
      {":x", false},
      {"1a:x", false},
      {"no-scheme", false},
      {"a b:x", false},
      {"/tmp/a:b", false},
      {"é:x", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(has_uri_scheme(c.text), c.has_scheme) << c.text;
    // Whatever parse_uri refuses beyond the scheme, it finds one where the test does.
    if (Result<Uri> uri = parse_uri(c.text)) {
      EXPECT_TRUE(c.has_scheme) << c.text;
    }
  }
}

struct ToPathCase {
  std::string_view uri;
  std::optional<std::string_view> path;
};

TEST(FileUriToPath, LinuxForms) {
  const ToPathCase cases[] = {
      {"file:///home/a/x.jl", "/home/a/x.jl"},
      {"FILE:///c:/a.jl", "/c:/a.jl"},  // no drive letters on Linux: the "/" stays
      {"File:///home/a%20b/x.jl", "/home/a b/x.jl"},
      {"file:///c%3A/proj/a.jl", "/c:/proj/a.jl"},
      {"file:///", "/"},
      {"file://", ""},
      {"file://localhost/etc/x.jl", "/etc/x.jl"},
      {"file://LocalHost/etc/x.jl", "/etc/x.jl"},
      {"file://server/share/a.jl", std::nullopt},  // a remote file is not the local one
      {"file:///a%00b.jl", std::nullopt},          // a NUL would cut the path
      {"file:relative/a.jl", std::nullopt},
      {"file:///a/./b/../c.jl", "/a/c.jl"},
      {"file:///../x.jl", "/x.jl"},
      {"file:///a%2Fb.jl", "/a/b.jl"},
      {"file:///a/b.jl?query#frag", "/a/b.jl"},
      {"untitled:Untitled-1", std::nullopt},
      {"https://example.com/a.jl", std::nullopt},
      {"files:///a.jl", std::nullopt},
  };
  for (const ToPathCase& c : cases) {
    std::optional<std::filesystem::path> path = file_uri_to_path(uri_of(c.uri));
    if (!c.path) {
      EXPECT_EQ(path, std::nullopt) << c.uri;
    } else {
      ASSERT_TRUE(path.has_value()) << c.uri;
      // native() compares the exact characters; path equality goes by elements and would overlook
      // a doubled slash.
      EXPECT_EQ(path->native(), *c.path) << c.uri;
    }
  }
}

TEST(FileUriToPath, KeepsDecodedBytesThatAreNotUtf8) {
  std::optional<std::filesystem::path> path = file_uri_to_path(uri_of("file:///a%FFb.jl"));
  ASSERT_TRUE(path.has_value());
  // The literal is split because a hex escape takes in every hex digit that follows, and the b
  // would be read as one.
  EXPECT_EQ(path->native(),
            "/a\xff"
            "b.jl");
}

TEST(PathToFileUri, EscapesAllButTheUnreservedBytes) {
  // "%" has to become %25, or the round trip below would decode a "%d" in a file name as the start
  // of an escape.
  const std::pair<std::string_view, std::string_view> cases[] = {
      {"/home/a b/x.jl", "file:///home/a%20b/x.jl"},
      {"/caf\xc3\xa9.jl", "file:///caf%C3%A9.jl"},
      {"/a#b?c%d[e].jl", "file:///a%23b%3Fc%25d%5Be%5D.jl"},
      {"/back\\slash.jl", "file:///back%5Cslash.jl"},
      {"/-._~:", "file:///-._~:"},
      {"/", "file:///"},
  };
  for (auto [path, expected] : cases) {
    std::optional<Uri> uri = path_to_file_uri(std::string(path));
    ASSERT_TRUE(uri.has_value()) << path;
    EXPECT_EQ(uri->text(), expected);
    EXPECT_EQ(file_uri_to_path(*uri)->native(), path) << "round trip of " << path;
  }
}

TEST(PathToFileUri, MakesRelativePathsAbsoluteAndRefusesInvalidUtf8) {
  std::optional<Uri> relative = path_to_file_uri("a.jl");
  ASSERT_TRUE(relative.has_value());
  EXPECT_EQ(file_uri_to_path(*relative), std::filesystem::current_path() / "a.jl");
  // Encoding is stricter than decoding: file_uri_to_path yields such a byte from %FF, but no URI
  // is made from a path that holds it.
  EXPECT_EQ(path_to_file_uri("/a\xff.jl"), std::nullopt);
}

TEST(DocumentPathForUri, PlaceholdersForNonFileUris) {
  std::filesystem::path untitled = document_path_for_uri(uri_of("untitled:Untitled-1"));
  // The whole URI becomes one escaped file name with .jl added. Here ":" is escaped too, unlike in
  // path_to_file_uri.
  EXPECT_EQ(untitled.native(), "/quelm-non-file-uri/untitled%3AUntitled-1.jl");
  EXPECT_TRUE(is_non_file_path(untitled));
  // "%" itself is escaped, so two different URIs never share a placeholder.
  EXPECT_NE(document_path_for_uri(uri_of("untitled:a%20b")), document_path_for_uri(uri_of("untitled:a%2520b")));
  // The file scheme alone is not enough: a URI with a remote host gets a placeholder as well.
  EXPECT_TRUE(is_non_file_path(document_path_for_uri(uri_of("file://server/a.jl"))));

  std::filesystem::path file = document_path_for_uri(uri_of("file:///home/x.jl"));
  EXPECT_EQ(file.native(), "/home/x.jl");
  EXPECT_FALSE(is_non_file_path(file));
  // The placeholder directory itself is not a placeholder; only a path below it is, even when
  // written with a "./" in between.
  EXPECT_FALSE(is_non_file_path("/quelm-non-file-uri"));
  EXPECT_FALSE(is_non_file_path("/x.jl"));
  EXPECT_FALSE(is_non_file_path(""));
  EXPECT_TRUE(is_non_file_path("/quelm-non-file-uri/./x.jl"));
}

TEST(ParseUriReference, RefusesWhatIsNoReference) {
  // "1a:b" is refused because 1a is no scheme, and a relative path may not have a colon in its
  // first segment.
  for (const char* text : {"a b", "1a:b", "%zz", "x#a#b", "[x]"})
    EXPECT_FALSE(parse_uri_reference(text).has_value()) << text;
}

}  // namespace
}  // namespace quelm::text
