/*
 * Picks each component of the target from the reference or from the base, then joins them into one
 * text. The reference is tested for a scheme, then an authority, then a path; the first one it has
 * ends what is taken from the base. The fragment comes from the reference alone. Relative paths
 * are first merged with the base's folder and then lose their dot segments.
 */
#include "text/uri_resolution.hpp"

#include <optional>
#include <string_view>

namespace quelm::text {
namespace {

// The reference's path appended to the base path's folder (5.2.3).
std::string merge_paths(const Uri& base, std::string_view path) {
  std::string_view base_path = base.path();
  size_t slash = base_path.rfind('/');
  std::string_view folder = base.authority() && base_path.empty() ? std::string_view("/")
                            : slash == std::string_view::npos     ? std::string_view()
                                                                  : base_path.substr(0, slash + 1);
  std::string merged;
  merged.reserve(folder.size() + path.size());
  merged.append(folder).append(path);
  return merged;
}

// Drops the last segment of `out` and its "/" before it, if any.
void drop_last_segment(std::string& out) {
  // "/a/b" becomes "/a". Without a slash the whole text goes, and an empty `out` stays empty, so
  // surplus ".." segments have no effect.
  size_t slash = out.rfind('/');
  out.erase(slash == std::string::npos ? 0 : slash);
}

}  // namespace

// Moves segments from the front of `input` to `out`. For "/a/b/../c", `out` grows to "/a/b", the
// ".." cuts it to "/a", and "/c" is then copied, giving "/a/c". Each pass shortens `input` or
// turns a final "/." or "/.." into "/", so the loop ends.
std::string remove_dot_segments(std::string_view input) {
  std::string out;
  while (!input.empty()) {
    if (input.starts_with("../")) {
      input.remove_prefix(3);
    } else if (input.starts_with("./")) {
      input.remove_prefix(2);
    } else if (input.starts_with("/./")) {
      // Only two of the three bytes go: the second "/" must stay to lead the next segment.
      input.remove_prefix(2);
    } else if (input == "/.") {
      input = "/";
    } else if (input.starts_with("/../")) {
      input.remove_prefix(3);
      drop_last_segment(out);
    } else if (input == "/..") {
      // The "/" left here is copied in the next pass, so "/a/b/.." ends as "/a/", still naming a
      // folder.
      input = "/";
      drop_last_segment(out);
    } else if (input == "." || input == "..") {
      input = {};
    } else {
      // The first segment, with its leading "/", up to the next "/".
      size_t end = input.find('/', input.starts_with('/') ? 1 : 0);
      if (end == std::string_view::npos) end = input.size();
      out.append(input.substr(0, end));
      input.remove_prefix(end);
    }
  }
  return out;
}

std::string resolve_uri_reference(const Uri& base, const UriReference& reference) {
  std::string scheme, path;
  std::optional<std::string> authority, query;
  if (reference.scheme) {
    scheme = *reference.scheme;
    authority = reference.authority;
    path = remove_dot_segments(reference.path);
    query = reference.query;
  } else {
    scheme = std::string(base.scheme());
    if (reference.authority) {
      authority = reference.authority;
      path = remove_dot_segments(reference.path);
      query = reference.query;
    } else {
      if (auto base_authority = base.authority()) authority = std::string(*base_authority);
      if (reference.path.empty()) {
        // The base path is kept as written. A reference of "?q" replaces the base query, while
        // "#s" or an empty reference keeps it.
        path = std::string(base.path());
        if (reference.query)
          query = reference.query;
        else if (auto base_query = base.query())
          query = std::string(*base_query);
      } else {
        std::string merged = reference.path.starts_with('/') ? reference.path : merge_paths(base, reference.path);
        path = remove_dot_segments(merged);
        query = reference.query;
      }
    }
  }
  // Recomposition (5.3).
  std::string out = scheme + ":";
  if (authority) out.append("//").append(*authority);
  out.append(path);
  if (query) out.append("?").append(*query);
  if (reference.fragment) out.append("#").append(*reference.fragment);
  return out;
}

}  // namespace quelm::text
