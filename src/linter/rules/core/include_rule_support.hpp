#pragma once
// What the three include rules share: they report the problems that the
// run's include graph found, on the include calls the problems name. They
// never touch the file system.

#include <optional>
#include <string>
#include <string_view>

#include "linter/include_problem.hpp"
#include "linter/lint_context.hpp"
#include "linter/rule.hpp"

namespace quelm::linter::rules {

// The unescaped path of a static include call: `include("a.jl")` with a
// plain string literal. Absent for `include(f)`, `include("$d/a.jl")`,
// `M.include("a.jl")`, `include(raw"a.jl")` and every other call.
struct IncludeCallPath {
  std::string text;
  uint32_t start = 0;  // the string literal, quotes included
  uint32_t end = 0;
};
std::optional<IncludeCallPath> include_call_path(const syntax::SyntaxNode& call);

// Only a lint that built an include graph for a file with a path can report
// include problems; elsewhere (the language server) the rules are dormant.
bool include_graph_available(const LintContext& context);

// For a static include call whose literal names a problem of `kind`: one
// diagnostic over the literal whose body is `body_before`, the quoted path,
// then `body_after`.
void report_include_problem(const syntax::SyntaxElement& element, const LintContext& context, IncludeProblemKind kind,
                            std::string_view rule, std::string_view body_before, std::string_view body_after,
                            Diagnostics& out);

}  // namespace quelm::linter::rules
