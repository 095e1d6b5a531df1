/*
 * Checks reference resolution row by row: the base goes through parse_uri, the reference through
 * parse_uri_reference, and resolve_uri_reference joins the two parsed values into the text that is
 * compared with the target. Parsing and resolution are tested together, and the failure message
 * tells them apart: a parse failure prints one text, a wrong target prints base and reference.
 */
#include "text/uri_resolution.hpp"

#include <gtest/gtest.h>

namespace quelm::text {
namespace {

// The normal and abnormal examples of RFC 3986 (5.4.1 and 5.4.2) against
// its base, then a file document's own cases.
TEST(ResolveUriReference, ReadsReferencesAgainstTheBase) {
  struct Case {
    const char* base;
    const char* reference;
    const char* target;
  };
  // Merging drops what follows the last slash of the base path, then applies the dots: "../../g"
  // on /b/c/d;p starts from /b/c/, climbs to / and gives /g. Further ".." at the root are dropped,
  // so "../../../../g" has the same target. Dots in a query or fragment are plain text.
  const Case cases[] = {
      {"http://a/b/c/d;p?q", "g:h", "g:h"},
      {"http://a/b/c/d;p?q", "g", "http://a/b/c/g"},
      {"http://a/b/c/d;p?q", "./g", "http://a/b/c/g"},
      {"http://a/b/c/d;p?q", "g/", "http://a/b/c/g/"},
      {"http://a/b/c/d;p?q", "/g", "http://a/g"},
      {"http://a/b/c/d;p?q", "//g", "http://g"},
      {"http://a/b/c/d;p?q", "?y", "http://a/b/c/d;p?y"},
      {"http://a/b/c/d;p?q", "g?y", "http://a/b/c/g?y"},
      {"http://a/b/c/d;p?q", "#s", "http://a/b/c/d;p?q#s"},
      {"http://a/b/c/d;p?q", "g#s", "http://a/b/c/g#s"},
      {"http://a/b/c/d;p?q", ";x", "http://a/b/c/;x"},
      {"http://a/b/c/d;p?q", "", "http://a/b/c/d;p?q"},
      {"http://a/b/c/d;p?q", ".", "http://a/b/c/"},
      {"http://a/b/c/d;p?q", "./", "http://a/b/c/"},
      {"http://a/b/c/d;p?q", "..", "http://a/b/"},
      {"http://a/b/c/d;p?q", "../g", "http://a/b/g"},
      {"http://a/b/c/d;p?q", "../..", "http://a/"},
      {"http://a/b/c/d;p?q", "../../g", "http://a/g"},
      {"http://a/b/c/d;p?q", "../../../g", "http://a/g"},
      {"http://a/b/c/d;p?q", "../../../../g", "http://a/g"},
      {"http://a/b/c/d;p?q", "/./g", "http://a/g"},
      {"http://a/b/c/d;p?q", "/../g", "http://a/g"},
      {"http://a/b/c/d;p?q", "g.", "http://a/b/c/g."},
      {"http://a/b/c/d;p?q", "..g", "http://a/b/c/..g"},
      {"http://a/b/c/d;p?q", "./../g", "http://a/b/g"},
      {"http://a/b/c/d;p?q", "./g/.", "http://a/b/c/g/"},
      {"http://a/b/c/d;p?q", "g/./h", "http://a/b/c/g/h"},
      {"http://a/b/c/d;p?q", "g/../h", "http://a/b/c/h"},
      {"http://a/b/c/d;p?q", "g;x=1/../y", "http://a/b/c/y"},
      {"http://a/b/c/d;p?q", "g?y/./x", "http://a/b/c/g?y/./x"},
      {"http://a/b/c/d;p?q", "g#s/../x", "http://a/b/c/g#s/../x"},
      {"http://a/b/c/d;p?q", "http:g", "http:g"},
      {"file:///p/src/a.jl", "notes.md", "file:///p/src/notes.md"},
      {"file:///p/src/a.jl", "../docs/notes%20on.md#use", "file:///p/docs/notes%20on.md#use"},
      {"file:///p/src/a.jl", "#top", "file:///p/src/a.jl#top"},
      {"file:///a.jl", "../../x.md", "file:///x.md"},
  };
  for (const Case& c : cases) {
    Result<Uri> base = parse_uri(c.base);
    // ASSERT ends the whole test here because the result is dereferenced below; a wrong target
    // only fails its own row.
    ASSERT_TRUE(base) << c.base;
    Result<UriReference> reference = parse_uri_reference(c.reference);
    ASSERT_TRUE(reference) << c.reference;
    EXPECT_EQ(resolve_uri_reference(*base, *reference), c.target) << c.base << " + " << c.reference;
  }
}

}  // namespace
}  // namespace quelm::text
