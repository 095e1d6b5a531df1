#pragma once
// The statements of a module that are no definitions of their own: constants,
// imports and usings, exports and public names.

#include <optional>

#include "semantic/summary/summary_walker.hpp"

namespace quelm::semantic::summary {

// `const a = 1` and `const a, b = 1, 2`: one global per name.
void summarize_constants(const SummaryContext& context, ModuleSummary& summary, const SyntaxNode& statement,
                         std::optional<SummaryDocstring> doc);

// `@enum E::UInt8 A B = 2`: the type and each member are constants of the module.
void summarize_enum(const SummaryContext& context, ModuleSummary& summary, const SyntaxNode& call,
                    std::optional<SummaryDocstring> doc);

// `@compat public a, b`: the names are public, as by `public a, b`. False
// for any other `@compat` call.
bool summarize_compat_public(const SummaryContext& context, ModuleSummary& summary, const SyntaxNode& call);

// The names `import` and `using` bind, and the modules `using` brings in whole.
void summarize_imports(const SummaryContext& context, ModuleSummary& summary, const SyntaxNode& statement);

// The names of `export` and `public`.
void summarize_exports(const SummaryContext& context, ModuleSummary& summary, const SyntaxNode& statement);

}  // namespace quelm::semantic::summary
