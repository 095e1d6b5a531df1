#pragma once
// Findings on an environment's project file: its TOML syntax, and the
// consistency of the project with itself, its manifest and the Julia
// installation. Seven codes:
//
//   toml-syntax            error    the reader's message, at its span
//   missing-entry-file     warning  a package without src/NAME.jl
//   missing-julia-compat   warning  a package whose [compat] bounds no `julia`
//   unknown-compat         warning  a [compat] key that names no dependency
//   missing-compat         warning  a registered dependency without a bound
//   missing-from-manifest  warning  a dependency the manifest lacks
//   uuid-mismatch          warning  project and manifest disagree on a UUID

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "env/environment.hpp"
#include "toml/error.hpp"
#include "toml/span.hpp"

namespace quelm::env {

enum class Severity : uint8_t { Error, Warning };

struct ProjectDiagnostic {
  std::filesystem::path path;
  std::string message;
  // One of the seven codes above.
  std::string_view code;
  // Byte offsets in the file's text, end exclusive.
  uint32_t start = 0;
  uint32_t end = 0;
  Severity severity = Severity::Warning;
};

// The consistency findings on `text`, the environment's project file, sorted
// by start (equal starts keep their order). A text that does not parse gives
// none: its syntax is reported by the other two.
std::vector<ProjectDiagnostic> check_project(const Environment& environment, std::string_view text);

// The "toml-syntax" error of a file that failed to read or parse, at the
// error's span, else on the text's first line.
ProjectDiagnostic toml_syntax_diagnostic(const std::filesystem::path& path, std::string_view text,
                                         const EnvironmentError& error);
ProjectDiagnostic toml_syntax_diagnostic(const std::filesystem::path& path, std::string_view text,
                                         const toml::Error& error);

// The syntax check of an edited environment file: a file named exactly
// "Project.toml" or "JuliaProject.toml" is read as a project record (so type
// errors count), any other as a plain TOML document. None or one finding.
std::vector<ProjectDiagnostic> check_project_file_syntax(const std::filesystem::path& path, std::string_view text);

// Appends a warning on the environment's project file.
void push_project_diagnostic(std::vector<ProjectDiagnostic>& out, const Environment& environment, std::string_view code,
                             uint64_t start, uint64_t end, std::string message);

}  // namespace quelm::env
