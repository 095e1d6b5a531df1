#pragma once
// A URI reference read against a base URI, as RFC 3986 (section 5) resolves
// it: "notes.md" against "file:///p/a.jl" is "file:///p/notes.md", "../x#s"
// climbs a folder, "#s" stays in the base document, and a reference with a
// scheme is its own URI (dot segments removed).

#include <string>

#include "text/uri.hpp"

namespace quelm::text {

// The target URI of `reference` against `base`, as text.
std::string resolve_uri_reference(const Uri& base, const UriReference& reference);

// The path with its "." and ".." segments removed (RFC 3986, 5.2.4).
std::string remove_dot_segments(std::string_view path);

}  // namespace quelm::text
