#pragma once
// The examples file of a rule, tests/data/lint/<rule>.examples.txt: the
// rule's fixed facts and, for each example of its documentation, the
// findings linting it gives, as `describe_findings` writes them.
//
//   # A comment line.
//   facts: warning on CALL_EXPR BINARY_EXPR    severity, on or off by default, the node kinds
//                                              it checks (none for a per-file rule)
//   example 0                                  the rule's first example, linted as example.jl
//   1:4-16 nothing-comparison: comparison against `nothing` by value; use `===` or `isnothing`
//   example 1 in-folder                        ... in a folder of its own, with its include graph
//   example 1 library Base Core                ... against these packages of the hand-built library
//
// An example with no finding line gives no finding; an example may have
// several sections, one per context.

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "common/result.hpp"

namespace quelm::linter::testing {

struct RuleFactsLine {
  std::string severity;  // as severity_word writes it
  bool enabled = true;
  std::vector<std::string> kinds;
};

struct ExampleSection {
  size_t example = 0;
  bool in_folder = false;
  std::vector<std::string> libraries;
  std::vector<std::string> findings;
  size_t line = 0;  // of the section's header, from 1
};

struct RuleExamplesFile {
  RuleFactsLine facts;
  std::vector<ExampleSection> sections;
};

// Fails with "line N: ..." on a malformed line, a finding before the first
// section, or a missing or repeated facts line.
Result<RuleExamplesFile> parse_rule_examples(std::string_view text);

// tests/data/lint/<rule>.examples.txt
std::filesystem::path rule_examples_path(std::string_view rule);

// The file read and parsed; the error names the file.
Result<RuleExamplesFile> read_rule_examples_file(const std::filesystem::path& path);

}  // namespace quelm::linter::testing
