#pragma once
// The client's form of a diagnostic, as the features name it.

#include "protocol/lsp_diagnostic.hpp"

namespace quelm::ide {

using protocol::DIAGNOSTIC_SOURCE;
using protocol::LspDiagnostic;
using protocol::LspPosition;
using protocol::LspRange;

}  // namespace quelm::ide
