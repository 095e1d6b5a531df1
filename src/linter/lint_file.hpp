#pragma once
// One parsed file's lint: scan its suppression directives, build its
// LintContext, run the enabled rules of a RuleSet over it and return the
// diagnostics, stamped with their rules' effective severities and the path,
// filtered through the directives and in diagnostic order. Never fails.

#include <filesystem>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "linter/diagnostic.hpp"
#include "linter/include_problem.hpp"
#include "linter/lint_context.hpp"
#include "linter/rule_set.hpp"
#include "semantic/model.hpp"
#include "syntax/syntax_tree.hpp"

namespace quelm::linter {

// `include_problems` absent: no include graph was built for this lint.
// `scripts`, the script programs of the run, count only when the path lies
// within them: the file is then judged in the programs that include it.
// `source`, when given, is the text the tree was parsed from. `module_uses`,
// when given, tells what the other files of the file's modules use.
std::vector<Diagnostic> lint_file(const std::optional<std::filesystem::path>& path, const syntax::SyntaxNode& root,
                                  const semantic::SemanticModel& model, const RuleSet& rules,
                                  const LibraryContext& library,
                                  std::optional<std::span<const IncludeProblem>> include_problems,
                                  const env::ProjectScope* scripts = nullptr,
                                  std::optional<std::string_view> source = std::nullopt,
                                  const FileModuleUses* module_uses = nullptr);

// The runner over a built context: per-node checks in one preorder walk (only
// when some enabled rule lists a kind), per-file checks, the suppression
// filter, then the late checks with the use flags; each check's output
// stamped with its rule's severity; the path set; sorted.
std::vector<Diagnostic> run_rules(const RuleSet& rules, const LintContext& context);

}  // namespace quelm::linter
