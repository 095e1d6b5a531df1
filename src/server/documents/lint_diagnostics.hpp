#pragma once
// The diagnostics a background lint made for one state of one document.

#include <cstdint>
#include <string>

#include "server/documents/stored_diagnostics.hpp"

namespace quelm::server {

struct LintDiagnostics {
  std::string uri;
  // The open-document generation the text had; the main thread accepts the
  // result only while the document still has it.
  uint64_t generation = 0;
  DiagnosticList diagnostics;
};

}  // namespace quelm::server
