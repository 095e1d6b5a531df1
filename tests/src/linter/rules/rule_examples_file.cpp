/*
 * Reads a rule's examples file into a RuleExamplesFile. The text is taken line by line: a facts
 * line fills the one set of facts, an example header opens a section, and other lines that are
 * neither blank nor comments become findings of the section opened last. The helpers for facts and
 * headers report a bare message; the parser puts the line number before it, and the file reader
 * then puts the path before that.
 */
#include "rule_examples_file.hpp"

#include <charconv>
#include <ranges>

#include <fmt/format.h>

#include "../lint_fixture.hpp"
#include "common/file_io.hpp"

namespace quelm::linter::testing {
namespace {

// Splitting at single spaces gives an empty piece between two adjacent ones, so empty pieces are
// dropped: `on   CALL_EXPR` gives two words.
std::vector<std::string> words_of(std::string_view text) {
  std::vector<std::string> out;
  for (auto word : std::views::split(text, ' ')) {
    if (!word.empty()) out.emplace_back(word.begin(), word.end());
  }
  return out;
}

Result<RuleFactsLine> read_facts(std::string_view rest) {
  std::vector<std::string> items = words_of(rest);
  // The size test must come first, as it guards `items[1]` here and keeps `begin() + 2` valid
  // below; with exactly two words the kinds are empty.
  if (items.size() < 2 || (items[1] != "on" && items[1] != "off"))
    return failure("expected `facts: <severity> <on|off> [KIND...]`");
  return RuleFactsLine{items[0], items[1] == "on", {items.begin() + 2, items.end()}};
}

Result<ExampleSection> read_section(std::string_view rest, size_t line) {
  std::vector<std::string> items = words_of(rest);
  ExampleSection section;
  section.line = line;
  const std::string& index = items.empty() ? std::string() : items[0];
  auto [end, error] = std::from_chars(index.data(), index.data() + index.size(), section.example);
  // `from_chars` stops at the first character that is not a digit, so `1x` reads as 1 and only the
  // `end` test refuses it.
  if (index.empty() || error != std::errc() || end != index.data() + index.size())
    return failure("expected `example <index> [in-folder] [library NAME...]`");
  for (size_t i = 1; i < items.size(); ++i) {
    if (items[i] == "in-folder") {
      section.in_folder = true;
    } else if (items[i] == "library" && i + 1 < items.size()) {
      // `library` takes every word after it, so `in-folder` counts as an option only when it comes
      // earlier.
      section.libraries.assign(items.begin() + static_cast<std::ptrdiff_t>(i) + 1, items.end());
      break;
    } else {
      return failure(fmt::format("unknown example option `{}`", items[i]));
    }
  }
  return section;
}

}  // namespace

Result<RuleExamplesFile> parse_rule_examples(std::string_view text) {
  RuleExamplesFile file;
  bool has_facts = false;
  size_t number = 0;
  for (auto piece : std::views::split(text, '\n')) {
    std::string_view line(piece.begin(), piece.end());
    ++number;
    auto fail = [&](const std::string& message) { return failure(fmt::format("line {}: {}", number, message)); };
    // Skipped lines have already been counted, so reported numbers match the file.
    if (line.empty() || line.starts_with("#")) continue;
    if (line.starts_with("facts:")) {
      if (has_facts) return fail("a second facts line");
      Result<RuleFactsLine> facts = read_facts(line.substr(6));
      if (!facts) return fail(facts.error());
      file.facts = std::move(*facts);
      has_facts = true;
    } else if (line.starts_with("example ")) {
      Result<ExampleSection> section = read_section(line.substr(8), number);
      if (!section) return fail(section.error());
      file.sections.push_back(std::move(*section));
    } else if (file.sections.empty()) {
      return fail("a finding before the first `example` line");
    } else {
      file.sections.back().findings.emplace_back(line);
    }
  }
  // The facts may stand anywhere, even after sections, so their absence is known only at the end.
  if (!has_facts) return failure("no `facts:` line");
  return file;
}

std::filesystem::path rule_examples_path(std::string_view rule) {
  return lint_fixture_folder() / (std::string(rule) + ".examples.txt");
}

Result<RuleExamplesFile> read_rule_examples_file(const std::filesystem::path& path) {
  Result<std::string> text = read_text_file(path);
  if (!text) return failure(fmt::format("{}; every rule has one (see src/linter/rules/registry.def)", text.error()));
  Result<RuleExamplesFile> file = parse_rule_examples(*text);
  if (!file) return failure(fmt::format("{}: {}", path.string(), file.error()));
  return file;
}

}  // namespace quelm::linter::testing
