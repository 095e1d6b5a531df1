#pragma once
// A diagnostic as the client receives it, before the protocol layer writes it
// as JSON: positions in the negotiated encoding, the protocol's severities
// (1 error, 2 warning, 3 information, 4 hint) and the source "quelm".

#include <cstdint>
#include <optional>
#include <string>

#include "protocol/lsp_position.hpp"

namespace quelm::protocol {

struct LspDiagnostic {
  LspRange range;
  uint8_t severity = 1;
  // The rule id or the project check's code.
  std::optional<std::string> code;
  // "codeDescription"."href": the rule's documentation.
  std::optional<std::string> code_href;
  std::string message;
  // The tag 1 (unnecessary), for the "unused-" rules.
  bool unnecessary = false;

  friend bool operator==(const LspDiagnostic&, const LspDiagnostic&) = default;
};

inline constexpr const char* DIAGNOSTIC_SOURCE = "quelm";

}  // namespace quelm::protocol
