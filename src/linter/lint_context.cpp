#include "linter/lint_context.hpp"

#include <algorithm>
#include <functional>
#include <iterator>
#include <utility>

#include "common/invariant.hpp"
#include "env/project_scope.hpp"
#include "julia_version/julia_version.hpp"
#include "linter/docstring_analysis.hpp"
#include "linter/dynamic_code_facts.hpp"
#include "linter/library_context.hpp"
#include "linter/rule_set.hpp"
#include "linter/suppression.hpp"
#include "semantic/control_flow.hpp"
#include "semantic/model.hpp"
#include "semantic/module_path.hpp"
#include "semantic/resolution.hpp"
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

// A node of the walk in scan_dynamic_facts: its green node, its start and
// the index of the next child to enter.
struct GreenFrame {
  const tree::GreenNode* green;
  uint32_t offset;
  uint32_t next;
};

// The handle of the node at the top of the walk's path, made from the root
// along the child indices the path went down by.
syntax::SyntaxNode handle_at(const syntax::SyntaxNode& root, std::span<const GreenFrame> path) {
  syntax::SyntaxNode node = root;
  for (size_t depth = 0; depth + 1 < path.size(); ++depth) node = node.child_or_token(path[depth].next - 1).as_node();
  return node;
}

// One preorder walk of the green tree; a node gets a handle only when its
// green node may show dynamic code, which few do.
DynamicCodeFacts scan_dynamic_facts(const syntax::SyntaxNode& root) {
  DynamicCodeFacts facts;
  std::vector<GreenFrame> path;
  auto enter = [&](const tree::GreenNode& green, uint32_t offset) {
    path.push_back({&green, offset, 0});
    syntax::TextRange range{offset, offset + green.text_len};
    if (green.kind == syntax::raw_kind(SyntaxKind::MACRO_CALL)) facts.macro_calls.push_back(range);
    if (green.kind == syntax::raw_kind(SyntaxKind::QUOTE_EXPR) || green.kind == syntax::raw_kind(SyntaxKind::QUOTE_SYM))
      facts.quoted.push_back(range);
    if (semantic::may_show_dynamic_code(green)) semantic::scan_dynamic_code(facts.flags, handle_at(root, path));
  };
  enter(root.green(), root.offset());
  while (!path.empty()) {
    GreenFrame& top = path.back();
    if (top.next == top.green->child_count()) {
      path.pop_back();
      continue;
    }
    uint32_t index = top.next++;
    if (const tree::GreenNode* child = top.green->child_node(index))
      enter(*child, top.offset + top.green->child_offset(index));
  }
  index_covering_ranges(facts);
  return facts;
}

template <class T, class F>
const T& once(std::optional<T>& cell, F&& compute) {
  if (!cell) cell.emplace(compute());
  return *cell;
}

}  // namespace

void index_covering_ranges(DynamicCodeFacts& facts) {
  std::vector<syntax::TextRange> ranges;
  ranges.reserve(facts.macro_calls.size() + facts.quoted.size());
  std::ranges::merge(facts.macro_calls, facts.quoted, std::back_inserter(ranges), {}, &syntax::TextRange::start,
                     &syntax::TextRange::start);
  facts.covering_starts.clear();
  facts.covering_reach.clear();
  facts.covering_starts.reserve(ranges.size());
  facts.covering_reach.reserve(ranges.size());
  uint32_t reach = 0;
  for (const syntax::TextRange& range : ranges) {
    reach = std::max(reach, range.end);
    facts.covering_starts.push_back(range.start);
    facts.covering_reach.push_back(reach);
  }
}

struct LintContext::Facts {
  explicit Facts(SuppressionSet given) : suppressions(std::move(given)) {}

  SuppressionSet suppressions;
  std::optional<std::string> text;
  std::optional<std::vector<semantic::ScriptHost>> script_hosts;
  std::optional<std::optional<semantic::ResolveContext>> resolve_context;
  std::optional<semantic::FileControlFlow> control_flow;
  std::optional<DocstringAnalysis> docstrings;
  std::optional<DynamicCodeFacts> dynamic_code;
  std::optional<bool> unknown_imports;
  std::optional<bool> names_complete;
};

LintContext::LintContext(const LintInputs& inputs, SuppressionSet suppressions)
    : library_(inputs.library),
      root_(inputs.root),
      model_(inputs.model),
      path_(inputs.path),
      rules_(inputs.rules),
      include_problems_(inputs.include_problems),
      scripts_(inputs.path ? inputs.scripts : nullptr),
      source_(inputs.source),
      module_uses_(inputs.module_uses),
      facts_(std::make_unique<Facts>(std::move(suppressions))) {
  require(!source_ || source_->size() == root_.text_len(), "a lint context's source text is its tree's");
}

LintContext::~LintContext() = default;

const std::optional<julia_version::VersionRange>& LintContext::julia_version() const { return rules_.julia_version; }
const config::DiscouragedFunctionTable& LintContext::discouraged_functions() const {
  return rules_.discouraged_functions;
}
const config::DiscouragedFunctionTable& LintContext::extended_discouraged_functions() const {
  return rules_.extended_discouraged_functions;
}
std::span<const std::string_view> LintContext::enabled_ids() const { return rules_.enabled_ids; }
const SuppressionSet& LintContext::suppressions() const { return facts_->suppressions; }

bool LintContext::rule_enabled(std::string_view id) const { return rules_.find_enabled(id) != nullptr; }

bool LintContext::rule_can_report(std::string_view id) const {
  const Rule* rule = rules_.find_enabled(id);
  return rule != nullptr && rule->can_report(*this);
}

std::string_view LintContext::text() const {
  if (source_) return *source_;
  return once(facts_->text, [&] { return root_.text(); });
}

const std::vector<semantic::ScriptHost>& LintContext::script_hosts() const {
  return once(facts_->script_hosts, [&] {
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
  const auto& context = once(facts_->resolve_context, [&] {
    std::optional<semantic::ResolveContext> made = make_resolve_context(library_, model_);
    // A file of script programs resolves in the host form.
    if (made && scripts_) made->hosts = script_hosts();
    return made;
  });
  return context ? &*context : nullptr;
}

const semantic::FileControlFlow& LintContext::control_flow() const {
  return once(facts_->control_flow, [&] { return semantic::control_flow(root_); });
}

const DocstringAnalysis& LintContext::docstrings() const {
  return once(facts_->docstrings, [&] { return analyze_docstrings(model_, root_); });
}

const DynamicCodeFacts& LintContext::dynamic_code() const {
  return once(facts_->dynamic_code, [&] { return scan_dynamic_facts(root_); });
}

bool LintContext::unknown_imports() const {
  return once(facts_->unknown_imports, [&] {
    if (library_.host == HostKind::Unavailable) return false;
    std::optional<semantic::HostContext> host;
    if (library_.host == HostKind::Package && library_.package)
      host.emplace(library_.package->package->root, library_.package->module_path);
    return semantic::has_unknown_imports(model_, *library_.lookup, host) || uses_re_exporter(host);
  });
}

// Whether a whole-module `using` of the file, or of the module its package
// includes it in, brings in a module that re-exports or runs `eval`: what it
// exports is then not all known. So is the namespace of a host module that
// runs `eval`.
bool LintContext::uses_re_exporter(const std::optional<semantic::HostContext>& host) const {
  const semantic::LibraryLookup& lookup = *library_.lookup;
  for (const semantic::ImportDecl& decl : model_.imports) {
    if (decl.is_import || decl.names) continue;
    std::optional<semantic::UsingModule> target = semantic::resolve_import_path(model_, lookup, decl, decl.scope);
    if (target && target->module && names_not_all_known(*target->module)) return true;
  }
  if (!host) return false;
  const semantic::ModuleSummary* module = semantic::find_module_summary(host->root, host->module_path);
  if (module == nullptr) return false;
  // The module the file is included in may define names by `eval` too.
  if (module->computed_names) return true;
  return std::ranges::any_of(module->usings, [&](const semantic::UsingSummary& entry) {
    std::optional<semantic::UsingModule> target = semantic::resolve_using_entry(lookup, entry);
    return target && target->module && names_not_all_known(*target->module);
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
bool LintContext::names_complete() const {
  return once(facts_->names_complete, [&] {
    if (library_.host == HostKind::Unavailable) return false;
    if (scripts_) return script_names_complete();
    if (module_files_unknown() || library_.script_behind_computed_include) return false;
    if (unknown_imports()) return false;
    const semantic::DynamicCodeFlags& flags = dynamic_code().flags;
    if (flags.uses_eval || flags.has_dynamic_include) return false;
    return library_.host == HostKind::Package || !flags.has_include;
  });
}

bool LintContext::module_files_unknown() const {
  const std::optional<PackageHost>& host = library_.package;
  return library_.host == HostKind::Package && host && host->package &&
         semantic::module_namespace_incomplete(*host->package, host->module_path);
}

bool LintContext::module_files_unknown(uint32_t scope) const {
  if (module_files_unknown() || script_files_unknown()) return true;
  const std::optional<PackageHost>& host = library_.package;
  if (library_.host != HostKind::Package || !host || !host->package || host->package->dynamic_modules.empty())
    return false;
  semantic::ModulePath base;
  for (const std::string& name : host->module_path) base.emplace_back(name);
  std::vector<std::string> module_path;
  for (const semantic::Name& name : semantic::module_path_with_scope(model_, base, scope))
    module_path.emplace_back(name.view());
  // The package's own `module` in its entry file is the root module.
  if (base.empty() && !module_path.empty() && module_path.front() == host->package->package)
    module_path.erase(module_path.begin());
  return semantic::module_namespace_incomplete(*host->package, module_path);
}

// A runner's computed includes, or the files a runner brings in, may read
// any name of the script's top level: not all its files are known. A
// package's own computed includes are judged per module.
bool LintContext::script_files_unknown() const {
  if (library_.host == HostKind::Package) return false;
  return library_.script_behind_computed_include || dynamic_code().flags.has_dynamic_include;
}

bool LintContext::behind_computed_include() const {
  return library_.host == HostKind::Package && library_.package && library_.package->computed;
}

// The model keeps its references by start, then end, and stable, so the
// first one of a range is its lower bound.
std::optional<uint32_t> LintContext::reference_at(uint32_t start, uint32_t end) const {
  const std::vector<semantic::Reference>& references = model_.references;
  auto found =
      std::ranges::lower_bound(references, std::pair{start, end}, {}, [](const semantic::Reference& reference) {
        return std::pair{reference.start, reference.end};
      });
  if (found == references.end() || found->start != start || found->end != end) return std::nullopt;
  return static_cast<uint32_t>(found - references.begin());
}

}  // namespace quelm::linter
