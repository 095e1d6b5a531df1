#pragma once
// The `# Arguments` section of a docstring: the list entries under a heading
// "Arguments" (and its sub-headings) whose first element is a code span
// naming one argument, checked against the parameter names of the
// documented function.
//
//   # Arguments
//   - `raduis`: The radius.     `raduis` is reported unless a parameter has that name
//   - `args...`: The rest.      documents `args`

#include <optional>
#include <set>
#include <string>
#include <vector>

#include "linter/docstring_analysis.hpp"
#include "markup/doc_tree.hpp"
#include "semantic/model.hpp"
#include "semantic/module_summary.hpp"
#include "syntax/syntax_tree.hpp"

namespace quelm::linter::rules {

using NameSet = std::set<std::string, std::less<>>;

// The methods and macros the file defines, summarized on first need.
class FileDefinitions {
 public:
  explicit FileDefinitions(const syntax::SyntaxNode& root) : root_(root) {}
  const semantic::ModuleSummary& summary() const;

 private:
  syntax::SyntaxNode root_;
  mutable std::optional<semantic::ModuleSummary> summary_;
};

// What the documented function or macro accepts: the parameter and keyword
// names of all its methods in the file's module, their type parameters (of
// `where` and of `::Type{T}`), with those of the function scope whose range
// is exactly the documented item's. Absent when nothing is
// to be checked: the docstring documents no function or macro, the file
// gives it no method (`function f end` documents the generic function), or
// a method takes `args...` or `kw...`, through which any name may arrive.
std::optional<NameSet> documented_parameters(const semantic::SemanticModel& model,
                                             const semantic::DocstringEntry& entry, const FileDefinitions& definitions);

// Whether the docstring has an "Arguments" heading among its blocks.
bool has_arguments_section(const syntax::DocSyntaxNode& root);

// Appends every entry of the section whose name is not among `parameters`.
void check_arguments_section(const syntax::DocSyntaxNode& root, const semantic::DocstringText& doc,
                             const NameSet& parameters, std::vector<DocArgumentMismatch>& out);

}  // namespace quelm::linter::rules
