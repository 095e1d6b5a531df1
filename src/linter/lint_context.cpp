#include "linter/lint_context.hpp"

#include <algorithm>
#include <utility>

#include "semantic/module_path.hpp"
#include "semantic/summary_lookups.hpp"
#include "semantic/visible_names.hpp"
#include "syntax/kinds.hpp"
#include "text/path.hpp"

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
      scripts_(inputs.path ? inputs.scripts : nullptr),
      suppressions_(std::move(suppressions)) {}

bool LintContext::rule_enabled(std::string_view id) const { return rules_.find_enabled(id) != nullptr; }

bool LintContext::rule_can_report(std::string_view id) const {
  const Rule* rule = rules_.find_enabled(id);
  return rule != nullptr && rule->can_report(*this);
}

std::string_view LintContext::text() const {
  return once(text_, [&] { return root_.text(); });
}

const std::vector<semantic::ScriptHost>& LintContext::script_hosts() const {
  return once(script_hosts_, [&] {
    std::vector<semantic::ScriptHost> hosts;
    if (!scripts_) return hosts;
    std::filesystem::path file = text::normalize_path(*path_);
    for (const auto& program : scripts_->programs) {
      auto found = program->file_module_paths.find(file);
      if (found == program->file_module_paths.end()) continue;
      for (const semantic::HostPath& module_path : found->second) hosts.push_back({module_path, program.get()});
    }
    return hosts;
  });
}

const semantic::ResolveContext* LintContext::resolve_context() const {
  const auto& context = once(resolve_context_, [&] {
    std::optional<semantic::ResolveContext> made = make_resolve_context(library_, model_);
    // A file of script programs resolves in the host form.
    if (made && scripts_) made->hosts = script_hosts();
    return made;
  });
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

// A program that could not be followed may include the file at places that
// no host records, so one such program leaves every file's names unjudged.
bool LintContext::script_names_complete() const {
  if (scripts_->unrestricted) return false;
  if (std::ranges::any_of(scripts_->programs, [](const auto& program) { return program->incomplete; })) return false;
  const std::vector<semantic::ScriptHost>& hosts = script_hosts();
  return !hosts.empty() && std::ranges::all_of(hosts, [&](const semantic::ScriptHost& host) {
    return semantic::imports_all_known(*host.program, *library_.lookup);
  });
}

// A file of script programs is judged in the programs that include it. A
// package file's names are judged through its package; a standalone file
// that includes others may see names they define, so its own tree does not
// tell.
bool LintContext::model_binds(std::string_view name) const {
  const std::vector<std::string_view>& names = once(binding_names_, [&] {
    std::vector<std::string_view> found;
    found.reserve(model_.bindings.size());
    for (const semantic::Binding& binding : model_.bindings) found.push_back(binding.name.view());
    std::ranges::sort(found);
    return found;
  });
  return std::ranges::binary_search(names, name);
}

bool LintContext::names_complete() const {
  return once(names_complete_, [&] {
    if (library_.host == HostKind::Unavailable) return false;
    if (scripts_) return script_names_complete();
    if (unknown_imports()) return false;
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
