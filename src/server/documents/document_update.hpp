#pragma once
// One Julia document for the analysis thread: its text as it is now, the byte
// edits since the last update, its configuration's lint part, the client's
// version and the open-document generation it was made for.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "server/documents/document_config.hpp"
#include "server/documents/open_documents.hpp"
#include "text/content_changes.hpp"

namespace quelm::server {

struct DocumentUpdate {
  std::filesystem::path path;
  // None after an open, a whole-text change or a re-send.
  std::optional<std::vector<text::ByteEdit>> edits;
  std::string uri;
  SharedDocument document;
  std::shared_ptr<const LintConfig> lint;
  int32_t version = 0;
  uint64_t generation = 0;
};

}  // namespace quelm::server
