#pragma once
// The text of a lint run's diagnostics in one of the three output forms:
// `pretty` (annotated snippets with help lines, for people), `concise` (one
// line per diagnostic, for editors and grep) and `json` (an array, for
// tools). Rendering never fails: a file whose text cannot be loaded degrades
// its lines, and a path that is not valid UTF-8 shows U+FFFD for its bad
// bytes.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "linter/diagnostic.hpp"

namespace quelm::linter {

enum class RenderFormat : uint8_t { Pretty, Concise, Json };

// The text of a diagnostic's file, by its path; none without a path or when
// the file cannot be read.
using SourceLoader = std::function<std::optional<std::string>(const std::optional<std::filesystem::path>&)>;

struct RenderOptions {
  RenderFormat format = RenderFormat::Pretty;
  bool colour = false;  // the pretty form's snippets only
  bool links = true;    // the pretty form's documentation line
};

// `diagnostics` go file by file in input order. The concise and json forms
// keep that order; the pretty form groups by path in path order (no path
// first) and orders each file's diagnostics by range.
std::string render_diagnostics(std::span<const Diagnostic> diagnostics, const RenderOptions& options,
                               const SourceLoader& load_source);

// The address of one rule's documentation.
std::string rule_documentation_link(std::string_view rule);

// The JSON form alone: an array of two-space indented objects, no final
// newline.
std::string render_json(std::span<const Diagnostic> diagnostics);

}  // namespace quelm::linter
