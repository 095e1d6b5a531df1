#pragma once
// A finding of the linter: one rule's report about one byte range of one
// file, with a message, an optional help line and the edits it offers. Rules
// make diagnostics with Diagnostic::make and complete them by setting the
// suggestion and appending fixes; the runner stamps the severity and the path
// and puts them in order.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "config/severity.hpp"

namespace quelm::linter {

// Error, Warning, Info, Hint: the same values and words as the settings.
using Severity = config::Severity;

// "error", "warning", "info" or "hint".
std::string_view severity_word(Severity severity);

// A safe fix keeps the program's meaning and is applied by `--fix`; an unsafe
// one may change behaviour and waits for `--unsafe-fixes`.
enum class Applicability : uint8_t { Safe, Unsafe };

// "safe" or "unsafe".
std::string_view applicability_word(Applicability applicability);

// One replacement of the half-open byte range start..end by `content`: empty
// content deletes, start == end inserts.
struct Fix {
  std::string description;  // "Replace `==` with `===`"
  std::string content;
  uint64_t start = 0;
  uint64_t end = 0;
  Applicability applicability = Applicability::Safe;

  friend bool operator==(const Fix&, const Fix&) = default;
};

struct DiagnosticRange {
  uint32_t start = 0;
  uint32_t end = 0;

  friend bool operator==(const DiagnosticRange&, const DiagnosticRange&) = default;
};

// `name` is always a copy of the rule id; `body` is the finding, starting
// with a small letter and ending without a full stop.
struct DiagnosticMessage {
  std::string name;
  std::string body;
  std::optional<std::string> suggestion;

  friend bool operator==(const DiagnosticMessage&, const DiagnosticMessage&) = default;
};

// The fields stand in the order of the JSON form.
struct Diagnostic {
  // Static text shared by every diagnostic of the rule; the driver's own
  // findings use fixed ids such as "parse-error".
  std::string_view rule;
  Severity severity = Severity::Warning;
  // Absent for text linted without a path.
  std::optional<std::filesystem::path> path;
  DiagnosticRange range;
  DiagnosticMessage message;
  std::vector<Fix> fixes;

  // Severity Warning, no path, no suggestion, no fixes.
  static Diagnostic make(std::string_view rule, uint32_t start, uint32_t end, std::string body);

  friend bool operator==(const Diagnostic&, const Diagnostic&) = default;
};

// The order of one file's diagnostics: by start, then end, then rule id
// compared byte-wise ("length-findall" before "length-zero").
bool diagnostic_before(const Diagnostic& a, const Diagnostic& b);

// Stable: diagnostics equal in all three keys keep the order they were made in.
void sort_diagnostics(std::vector<Diagnostic>& diagnostics);

}  // namespace quelm::linter
