#pragma once
// What the docstring rules read of a file's docstrings, found in one pass:
// syntax errors of the Julia in their code fences, documented arguments the
// attached signature lacks, explicit code-labeled `@ref` targets, and the
// local anchors of all of them. Positions are already mapped to the file.
// Opaque docstrings are skipped; a docstring whose Markdown does not parse
// cleanly gives only its anchors.

#include <cstdint>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "semantic/model.hpp"
#include "syntax/syntax_tree.hpp"

namespace quelm::linter {

struct DocCodeError {
  std::string message;  // the parser's
  syntax::TextRange range;
};

struct DocArgumentMismatch {
  std::string name;
  syntax::TextRange range;  // the code text of the entry's code span
};

struct DocReference {
  std::string target;       // the text after `@ref`
  syntax::TextRange range;  // of the target
  uint32_t position = 0;    // the start of the documented item
};

struct DocstringAnalysis {
  std::vector<DocCodeError> code_errors;
  std::vector<DocArgumentMismatch> argument_mismatches;
  std::vector<DocReference> references;
  // Heading texts, heading slugs and `@id` names of every docstring.
  std::set<std::string, std::less<>> anchors;
  // The bytes parsed for transcript inputs, reparses included. A docstring
  // may spend at most TRANSCRIPT_BUDGET_BASE plus TRANSCRIPT_BUDGET_FACTOR
  // times its text's length; past that its remaining inputs are passed over.
  uint64_t transcript_bytes_parsed = 0;
};

inline constexpr uint64_t TRANSCRIPT_BUDGET_BASE = uint64_t{1} << 20;
inline constexpr uint64_t TRANSCRIPT_BUDGET_FACTOR = 16;

// `root` is the tree the model was built from: the file's methods are read
// from it when a docstring has an arguments section.
DocstringAnalysis analyze_docstrings(const semantic::SemanticModel& model, const syntax::SyntaxNode& root);

// Adds the heading texts, heading slugs and `@id` names of a Markdown text
// (a docstring or a manual page) to `anchors`.
void collect_markdown_anchors(std::string_view markdown, std::set<std::string, std::less<>>& anchors);

}  // namespace quelm::linter
