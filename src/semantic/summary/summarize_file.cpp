// One file's summary, and the self-name entries of its modules.

#include "semantic/summarize.hpp"
#include "semantic/summary/summary_walker.hpp"

namespace quelm::semantic {

namespace {

ModuleSummary summarize_top_level(const SyntaxNode& root, summary::SummaryContext& context) {
  ModuleSummary summary;
  summary::ModuleBuilder module(summary);
  // The context has no include walk, so a `module` found here becomes a submodule of this unnamed
  // summary and is never taken for the summary itself.
  for (const SyntaxNode& child : root.children())
    summary::summarize_statement(context, module, child, std::nullopt, false);
  return summary;
}

}  // namespace

ModuleSummary summarize_file(const SyntaxNode& root) {
  summary::SummaryContext context;
  ModuleSummary summary = summarize_top_level(root, context);
  add_module_self_names(summary);
  return summary;
}

ModuleSummary summarize_file_dispatch(const SyntaxNode& root) {
  summary::SummaryContext context;
  // Has to be set before the walk starts, since each statement is filtered by it.
  context.dispatch_only = true;
  return summarize_top_level(root, context);
}

void add_module_self_names(ModuleSummary& summary) {
  if (!summary.name.empty()) {
    bool listed = false;
    // A name the module already lists is not added twice.
    for (const NameEntry& entry : summary.names) listed = listed || entry.name == summary.name;
    if (!listed) summary.names.push_back({summary.name, false, summary.location});
  }
  // Stands outside the test above because a file's own summary has no name, yet its submodules
  // need their entries.
  for (ModuleSummary& submodule : summary.submodules) add_module_self_names(submodule);
}

}  // namespace quelm::semantic
