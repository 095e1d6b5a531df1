#pragma once
// The statements of a module that are no definitions of their own: constants,
// imports and usings, exports and public names.

#include <optional>

#include "semantic/summary/summary_walker.hpp"

namespace quelm::semantic::summary {

// `const a = 1` and `const a, b = 1, 2`: one global per name.
void summarize_constants(const SummaryContext& context, ModuleSummary& summary, const SyntaxNode& statement,
                         std::optional<SummaryDocstring> doc);

// The names `import` and `using` bind, and the modules `using` brings in whole.
void summarize_imports(const SummaryContext& context, ModuleSummary& summary, const SyntaxNode& statement);

// The names of `export` and `public`.
void summarize_exports(const SummaryContext& context, ModuleSummary& summary, const SyntaxNode& statement);

}  // namespace quelm::semantic::summary
