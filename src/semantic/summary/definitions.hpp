#pragma once
// The definitions of a module: methods, macros and types.

#include <optional>
#include <vector>

#include "semantic/summary/summary_walker.hpp"

namespace quelm::semantic::summary {

// One method from a definition head (`f(x)::T where T`, `Base.show(io, x)`,
// the bare `f` of `function f end`), joined to the function of its name and
// qualifier. A head that names nothing records nothing.
void summarize_method(const SummaryContext& context, ModuleBuilder& module, const SyntaxNode& head,
                      std::optional<SummaryDocstring> doc);

// The positional parameters of a signature call as dispatch sees them:
// those of method_params without their defaults.
std::vector<ParamSummary> dispatch_params(const SyntaxNode& call);

void summarize_macro_definition(const SummaryContext& context, ModuleBuilder& module, const SyntaxNode& definition,
                                std::optional<SummaryDocstring> doc);

// A struct, abstract or primitive type; inner constructors become methods of
// the module.
void summarize_type(SummaryContext& context, ModuleBuilder& module, const SyntaxNode& definition,
                    std::optional<SummaryDocstring> doc);

}  // namespace quelm::semantic::summary
