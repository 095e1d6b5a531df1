#pragma once
// The client's form of a diagnostic, as the server's code names it.

#include "protocol/lsp_diagnostic.hpp"

namespace quelm::server {

using protocol::DIAGNOSTIC_SOURCE;
using protocol::LspDiagnostic;
using protocol::LspPosition;
using protocol::LspRange;

}  // namespace quelm::server
