#pragma once
// The include problems of the workspace in the client's form: an include
// whose file is not found ("cannot resolve include: \"{}\" was not found",
// an error) and one that closes a cycle ("include cycle: \"{}\"
// transitively includes this file", a warning), reported at every include
// literal of the including file with the problem's text. The project graph
// is the database's; positions are the stored texts'.
//
// After each library update the analysis thread sends every including
// file's list, an empty list to each file that had one before and has none
// now, and then a diagnostic refresh; pulled diagnostics take the list of
// their own file.

#include <filesystem>
#include <map>
#include <string>
#include <unordered_set>
#include <vector>

#include "db/database.hpp"
#include "server/channels.hpp"
#include "server/documents/stored_diagnostics.hpp"
#include "text/line_index.hpp"
#include "text/path.hpp"

namespace quelm::server {

struct PathOrder {
  bool operator()(const std::filesystem::path& a, const std::filesystem::path& b) const {
    return text::path_less(a, b);
  }
};

// Each including file the database holds that has at least one diagnostic,
// in path order.
using IncludeDiagnosticsByFile = std::map<std::filesystem::path, DiagnosticList, PathOrder>;

IncludeDiagnosticsByFile include_diagnostics_by_file(const db::DbSnapshot& snapshot, text::PositionEncoding encoding);

// The list of one file (its path made absolute); empty when it has none.
DiagnosticList include_diagnostics_for_path(const db::DbSnapshot& snapshot, const std::filesystem::path& path,
                                            text::PositionEncoding encoding);

// What a refresh sends, in order, and the URIs that hold a list afterwards.
struct IncludeRefresh {
  std::vector<IncludeDiagnostics> messages;
  std::unordered_set<std::string> uris;
};

// The messages after `previous` (the URIs that hold a list now): every file's
// list, then an empty list for each URI of `previous` left without one. A
// path without a URI form is left out.
IncludeRefresh include_refresh(IncludeDiagnosticsByFile found, const std::unordered_set<std::string>& previous);

}  // namespace quelm::server
