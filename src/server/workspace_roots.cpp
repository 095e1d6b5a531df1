/*
 * Turns the client's initialize params into local root paths. A non-empty folder list wins over
 * the root URI, even if none of its URIs maps to a path.
 */
#include "server/workspace_roots.hpp"

#include <set>

#include "text/path.hpp"

namespace quelm::server {
namespace {

std::vector<const text::Uri*> root_uris(const protocol::InitializeParams& params) {
  std::vector<const text::Uri*> out;
  if (params.workspace_folders && !params.workspace_folders->empty()) {
    for (const protocol::WorkspaceFolder& folder : *params.workspace_folders) out.push_back(&folder.uri);
  } else if (params.root_uri) {
    out.push_back(&*params.root_uri);
  }
  return out;
}

}  // namespace

std::vector<std::filesystem::path> workspace_roots(const protocol::InitializeParams& params) {
  std::vector<std::filesystem::path> roots;
  std::set<std::filesystem::path, decltype(&text::path_less)> seen(&text::path_less);
  for (const text::Uri* uri : root_uris(params)) {
    std::optional<std::filesystem::path> path = text::file_uri_to_path(*uri);
    if (!path) continue;
    // The normalized path serves only as the key for spotting duplicates; the first spelling the
    // client sent is the one returned.
    if (seen.insert(text::normalize_path(*path)).second) roots.push_back(std::move(*path));
  }
  return roots;
}

}  // namespace quelm::server
