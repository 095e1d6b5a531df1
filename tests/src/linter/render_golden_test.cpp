// The pretty form's snippets, tests/data/lint/render: each source marks the
// reported range with ⟦ and ⟧ (taken out before rendering); a first line
// `#level hint` sets the severity, warning otherwise.

#include <gtest/gtest.h>

#include "linter/render.hpp"
#include "support/golden.hpp"

namespace quelm::linter {
namespace {

constexpr std::string_view OPEN = "⟦";
constexpr std::string_view CLOSE = "⟧";

Severity severity_named(std::string_view word) {
  if (word == "error") return Severity::Error;
  if (word == "info") return Severity::Info;
  if (word == "hint") return Severity::Hint;
  return Severity::Warning;
}

std::vector<testing::GoldenOutput> pretty_outputs(std::string_view marked) {
  Severity severity = Severity::Warning;
  if (marked.starts_with("#level ")) {
    size_t end = marked.find('\n');
    severity = severity_named(marked.substr(7, end - 7));
    marked.remove_prefix(end + 1);
  }
  size_t open = marked.find(OPEN);
  size_t close = marked.find(CLOSE);
  EXPECT_TRUE(open != std::string_view::npos && close != std::string_view::npos && open <= close)
      << "a case marks its range with ⟦ and ⟧";
  std::string source = std::string(marked.substr(0, open)) +
                       std::string(marked.substr(open + OPEN.size(), close - open - OPEN.size())) +
                       std::string(marked.substr(close + CLOSE.size()));
  auto start = static_cast<uint32_t>(open);
  auto end = static_cast<uint32_t>(close - OPEN.size());
  Diagnostic diagnostic = Diagnostic::make("unused-binding", start, end, "`x` is assigned but never used");
  diagnostic.severity = severity;
  diagnostic.path = "src/a.jl";
  RenderOptions options{RenderFormat::Pretty, false, false};
  std::vector<Diagnostic> list;
  list.push_back(std::move(diagnostic));
  std::string text = render_diagnostics(list, options, [&](const auto&) { return std::optional(source); });
  // Each report ends in an empty line; without it the section reads plain.
  if (text.ends_with("\n\n")) text.pop_back();
  return {{"pretty", text}};
}

[[maybe_unused]] const bool REGISTERED = testing::register_golden_tests(
    "LintRenderGolden", std::filesystem::path(QUELM_TEST_DATA) / "lint" / "render", pretty_outputs);

}  // namespace
}  // namespace quelm::linter
