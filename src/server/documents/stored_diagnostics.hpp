#pragma once
// The diagnostics the main thread keeps per URI, each map holding the whole
// list its producer last reported: the lint of open documents, the include
// problems, the index loader's project-file checks and the checks of edited
// project files (which hide the loader's for the same URI). A publish sends
// their union: lint, then include, then project diagnostics.

#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "protocol/lsp_diagnostic.hpp"

namespace quelm::server {

using DiagnosticList = std::vector<protocol::LspDiagnostic>;

class StoredDiagnostics {
 public:
  using Map = std::unordered_map<std::string, DiagnosticList>;

  Map lint;
  Map include;
  Map project;
  Map edited_project;

  // The list to publish for the URI, possibly empty.
  DiagnosticList union_for(std::string_view uri) const;

  // Forgets what belongs to an open document: its lint and edited project
  // diagnostics.
  void forget_document(const std::string& uri);

  // Stores a producer's list; an empty one removes the entry.
  static void store_or_remove(Map& map, const std::string& uri, DiagnosticList list);
};

}  // namespace quelm::server
