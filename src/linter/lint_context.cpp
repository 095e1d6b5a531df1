#include "linter/lint_context.hpp"

#include <utility>

#include "semantic/module_path.hpp"
#include "semantic/summary_lookups.hpp"
#include "syntax/kinds.hpp"

namespace quelm::linter {

namespace {

using syntax::SyntaxKind;

semantic::ModulePath as_module_path(const std::vector<std::string>& names) {
  semantic::ModulePath path;
  path.reserve(names.size());
  for (const std::string& name : names) path.emplace_back(name);
  return path;
}

std::optional<semantic::ResolveContext> make_resolve_context(const LibraryContext& library,
                                                             const semantic::SemanticModel& model) {
  if (library.host == HostKind::Unavailable) return std::nullopt;
  semantic::ResolveContext context{model, *library.lookup, std::nullopt, nullptr, {}, std::nullopt};
  if (library.host == HostKind::Package && library.package) {
    context.module_path = as_module_path(library.package->module_path);
    context.package_root = &library.package->package->root;
    context.package_name = library.package->package->package;
  }
  return context;
}

DynamicCodeFacts scan_dynamic_facts(const syntax::SyntaxNode& root) {
  DynamicCodeFacts facts;
  for (const auto& event : root.preorder()) {
    if (event.kind != tree::WalkKind::Enter) continue;
    const syntax::SyntaxNode& node = event.item;
    semantic::scan_dynamic_code(facts.flags, node);
    SyntaxKind kind = node.kind();
    if (kind == SyntaxKind::MACRO_CALL) facts.macro_calls.push_back(node.range());
    if (kind == SyntaxKind::QUOTE_EXPR || kind == SyntaxKind::QUOTE_SYM) facts.quoted.push_back(node.range());
  }
  return facts;
}

uint64_t range_key(uint32_t start, uint32_t end) { return (uint64_t{start} << 32) | end; }

template <class T, class F>
const T& once(std::optional<T>& cell, F&& compute) {
  if (!cell) cell.emplace(compute());
  return *cell;
}

}  // namespace

LintContext::LintContext(const LintInputs& inputs, SuppressionSet suppressions)
    : library_(inputs.library),
      root_(inputs.root),
      model_(inputs.model),
      path_(inputs.path),
      rules_(inputs.rules),
      include_problems_(inputs.include_problems),
      suppressions_(std::move(suppressions)) {}

bool LintContext::rule_enabled(std::string_view id) const { return rules_.find_enabled(id) != nullptr; }

bool LintContext::rule_can_report(std::string_view id) const {
  const Rule* rule = rules_.find_enabled(id);
  return rule != nullptr && rule->can_report(*this);
}

std::string_view LintContext::text() const {
  return once(text_, [&] { return root_.text(); });
}

const semantic::ResolveContext* LintContext::resolve_context() const {
  const auto& context = once(resolve_context_, [&] { return make_resolve_context(library_, model_); });
  return context ? &*context : nullptr;
}

const semantic::FileControlFlow& LintContext::control_flow() const {
  return once(control_flow_, [&] { return semantic::control_flow(root_); });
}

const DocstringAnalysis& LintContext::docstrings() const {
  return once(docstrings_, [&] { return analyze_docstrings(model_); });
}

const DynamicCodeFacts& LintContext::dynamic_code() const {
  return once(dynamic_code_, [&] { return scan_dynamic_facts(root_); });
}

bool LintContext::unknown_imports() const {
  return once(unknown_imports_, [&] {
    if (library_.host == HostKind::Unavailable) return false;
    std::optional<semantic::HostContext> host;
    if (library_.host == HostKind::Package && library_.package)
      host.emplace(library_.package->package->root, library_.package->module_path);
    return semantic::has_unknown_imports(model_, *library_.lookup, host);
  });
}

// A package file's names are judged through its package; a standalone file
// that includes others may see names they define, so its own tree does not
// tell.
bool LintContext::names_complete() const {
  return once(names_complete_, [&] {
    if (library_.host == HostKind::Unavailable || unknown_imports()) return false;
    const semantic::DynamicCodeFlags& flags = dynamic_code().flags;
    if (flags.uses_eval || flags.has_dynamic_include) return false;
    return library_.host == HostKind::Package || !flags.has_include;
  });
}

std::optional<uint32_t> LintContext::reference_at(uint32_t start, uint32_t end) const {
  const auto& table = once(reference_ranges_, [&] {
    std::unordered_map<uint64_t, uint32_t> ranges;
    ranges.reserve(model_.references.size());
    for (uint32_t index = 0; index < model_.references.size(); ++index) {
      const semantic::Reference& reference = model_.references[index];
      ranges.try_emplace(range_key(reference.start, reference.end), index);
    }
    return ranges;
  });
  auto found = table.find(range_key(start, end));
  if (found == table.end()) return std::nullopt;
  return found->second;
}

}  // namespace quelm::linter
