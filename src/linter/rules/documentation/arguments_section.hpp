#pragma once
// The `# Arguments` section of a docstring: the list entries under a heading
// "Arguments" (and its sub-headings) whose first element is a code span
// naming one argument, checked against the parameter names of the
// documented function.
//
//   # Arguments
//   - `raduis`: The radius.     `raduis` is reported unless a parameter has that name
//   - `args...`: The rest.      documents `args`

#include <set>
#include <string>
#include <vector>

#include "linter/docstring_analysis.hpp"
#include "semantic/model.hpp"
#include "syntax/doc_tree.hpp"

namespace quelm::linter::rules {

// The names of the parameters and keywords of the function scope whose range
// is exactly the documented item's; absent when the docstring documents no
// function or macro, or no such scope exists.
std::optional<std::set<std::string, std::less<>>> documented_parameters(const semantic::SemanticModel& model,
                                                                        const semantic::DocstringEntry& entry);

// Appends every entry of the section whose name is not among `parameters`.
void check_arguments_section(const syntax::DocSyntaxNode& root, const semantic::DocstringText& doc,
                             const std::set<std::string, std::less<>>& parameters,
                             std::vector<DocArgumentMismatch>& out);

}  // namespace quelm::linter::rules
