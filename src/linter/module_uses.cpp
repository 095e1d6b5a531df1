#include "linter/module_uses.hpp"

#include <numeric>
#include <unordered_map>
#include <utility>

#include "common/file_io.hpp"
#include "common/parallel.hpp"
#include "semantic/include_calls.hpp"
#include "semantic/lookup.hpp"
#include "semantic/semantic_model_builder.hpp"
#include "syntax/parse.hpp"
#include "text/path.hpp"

namespace quelm::linter {

namespace fs = std::filesystem;
using semantic::ScopeId;
using semantic::SemanticModel;

struct ModuleUses::File {
  const SemanticModel* model = nullptr;
  std::unique_ptr<const SemanticModel> owned;  // of a file read from disk
  // Per scope: the node of its nearest global scope (itself when global).
  std::vector<uint32_t> node_of_scope;
};

// A file's include call: where it stands and the file it names. Outside the
// anonymous namespace, since the builder, a friend of `ModuleUses`, holds them.
struct IncludeAt {
  uint32_t file;
  uint32_t offset;
  uint32_t target;
};

namespace {

// The key a use is compared under: a macro with its "@", as imports hold it.
std::string_view use_key(const semantic::Reference& reference, std::string& scratch) {
  if (!reference.is_macro) return reference.name.view();
  std::string_view name = reference.name.view();
  scratch.resize(name.size() + 1);
  scratch[0] = '@';
  name.copy(scratch.data() + 1, name.size());
  return scratch;
}

ScopeId innermost_scope(const SemanticModel& model, uint32_t offset) {
  if (model.scope_index.scope_count() == model.scopes.size()) return model.scope_index.innermost(offset);
  return semantic::innermost_scope_by_scan(model.scopes, offset);
}

}  // namespace

class ModuleUsesBuilder {
 public:
  explicit ModuleUsesBuilder(std::span<const ModuleUsesEntry> entries) {
    // Every entry has its place first, so that entry i is file i; a path
    // given twice is looked up as its first entry.
    for (const ModuleUsesEntry& entry : entries) add_entry(text::normalize_path(entry.path), entry.model);
    // The walks for include calls are the costly part, one per file: they
    // run in parallel, each on its own handle of the tree, when there are
    // several (a thread per lint of one file would cost more than its walk).
    std::vector<size_t> walked;
    for (size_t i = 0; i < entries.size(); ++i)
      if (entries[i].model && !entries[i].includes && may_include(entries[i].text)) walked.push_back(i);
    auto walk = [&](size_t k) {
      syntax::SyntaxNode root = entries[walked[k]].root;
      return semantic::collect_include_literals(root);
    };
    std::vector<std::vector<semantic::IncludeLiteral>> calls;
    if (walked.size() == 1)
      calls.push_back(walk(0));
    else
      calls = parallel_map(walked.size(), walk);
    for (size_t k = 0; k < walked.size(); ++k) add_includes(static_cast<uint32_t>(walked[k]), calls[k]);
    for (size_t i = 0; i < entries.size(); ++i)
      if (entries[i].model && entries[i].includes) add_includes(static_cast<uint32_t>(i), *entries[i].includes);
    // Files read from disk are appended while the list is walked.
    for (size_t i = 0; i < pending_.size(); ++i) read_pending(pending_[i]);
  }

  ModuleUses finish() {
    result_.included_.assign(result_.files_.size(), false);
    for (const IncludeAt& include : includes_)
      if (include.target != include.file) result_.included_[include.target] = true;
    unite_includes();
    mark_module_units();
    collect_candidates();
    collect_uses();
    return std::move(result_);
  }

 private:
  static bool may_include(std::optional<std::string_view> text) {
    return !text || text->find("include") != std::string_view::npos;
  }

  void add_entry(const fs::path& absolute, const SemanticModel* model) {
    auto id = static_cast<uint32_t>(result_.files_.size());
    ids_.try_emplace(absolute.native(), id);
    result_.files_.emplace_back();
    paths_.push_back(absolute);
    if (model) attach_model(id, *model);
  }

  // The file of an include target, added (to be read) when it is new.
  uint32_t target_file(const fs::path& absolute) {
    auto [it, inserted] = ids_.try_emplace(absolute.native(), static_cast<uint32_t>(result_.files_.size()));
    if (!inserted) return it->second;
    result_.files_.emplace_back();
    paths_.push_back(absolute);
    pending_.push_back(it->second);
    return it->second;
  }

  void attach_model(uint32_t id, const SemanticModel& model) {
    ModuleUses::File& file = result_.files_[id];
    file.model = &model;
    file.node_of_scope.resize(model.scopes.size());
    // A scope's parent is made before it, so one pass in table order suffices.
    for (ScopeId scope = 0; scope < model.scopes.size(); ++scope) {
      const semantic::Scope& record = model.scopes[scope];
      if (semantic::is_global_scope(record.kind) || !record.parent || *record.parent >= scope) {
        file.node_of_scope[scope] = static_cast<uint32_t>(node_scope_.size());
        node_scope_.push_back({id, scope});
      } else {
        file.node_of_scope[scope] = file.node_of_scope[*record.parent];
      }
    }
  }

  void add_includes(uint32_t file, std::span<const semantic::IncludeLiteral> calls) {
    if (calls.empty()) return;
    std::optional<fs::path> directory = semantic::including_directory(paths_[file]);
    for (const semantic::IncludeLiteral& call : calls) {
      std::optional<fs::path> target = semantic::join_include_path(call.path, directory);
      if (!target) continue;
      includes_.push_back({file, call.call_start, target_file(text::normalize_path(*target))});
    }
  }

  // A file outside the given ones that cannot be read as text adds nothing.
  void read_pending(uint32_t id) {
    Result<std::string> text = read_regular_text_file(paths_[id]);
    if (!text) return;
    syntax::ParseResult parsed = syntax::parse_source(*text);
    auto model = std::make_unique<const SemanticModel>(semantic::build_semantic_model(parsed.root));
    attach_model(id, *model);
    result_.files_[id].owned = std::move(model);
    add_includes(id, semantic::collect_include_literals(parsed.root));
  }

  uint32_t find(uint32_t node) {
    while (parent_[node] != node) {
      parent_[node] = parent_[parent_[node]];
      node = parent_[node];
    }
    return node;
  }

  // An included file's top level joins the module its include call runs in.
  void unite_includes() {
    parent_.resize(node_scope_.size());
    std::iota(parent_.begin(), parent_.end(), 0u);
    for (const IncludeAt& include : includes_) {
      const ModuleUses::File& host = result_.files_[include.file];
      const ModuleUses::File& target = result_.files_[include.target];
      if (!host.model || !target.model || target.node_of_scope.empty()) continue;
      uint32_t a = find(host.node_of_scope[innermost_scope(*host.model, include.offset)]);
      uint32_t b = find(target.node_of_scope[0]);
      if (a != b) parent_[b] = a;
    }
    std::vector<uint32_t> unit_of_root(node_scope_.size(), UINT32_MAX);
    result_.unit_of_node_.resize(node_scope_.size());
    for (uint32_t node = 0; node < node_scope_.size(); ++node) {
      uint32_t& unit = unit_of_root[find(node)];
      if (unit == UINT32_MAX) unit = unit_count_++;
      result_.unit_of_node_[node] = unit;
    }
    members_.assign(unit_count_, 0);
    for (uint32_t unit : result_.unit_of_node_) ++members_[unit];
    result_.used_.resize(unit_count_);
  }

  void mark_module_units() {
    result_.unit_in_module_.assign(unit_count_, false);
    for (uint32_t node = 0; node < node_scope_.size(); ++node) {
      auto [file, scope] = node_scope_[node];
      if (result_.files_[file].model->scopes[scope].kind == semantic::ScopeKind::Module)
        result_.unit_in_module_[result_.unit_of_node_[node]] = true;
    }
  }

  uint32_t unit_at(const ModuleUses::File& file, ScopeId scope) const {
    return result_.unit_of_node_[file.node_of_scope[scope]];
  }

  // The names imported and not used where imported, in modules of several
  // members: only these are looked for in the other members.
  void collect_candidates() {
    candidates_.resize(unit_count_);
    for (const ModuleUses::File& file : result_.files_) {
      if (!file.model) continue;
      for (const semantic::Binding& binding : file.model->bindings) {
        if (binding.used || binding.kind != semantic::BindingKind::Import) continue;
        uint32_t unit = unit_at(file, binding.scope);
        if (members_[unit] > 1) candidates_[unit].insert(binding.name.view());
      }
    }
  }

  void note_use(uint32_t unit, std::string_view key) {
    const std::unordered_set<std::string_view>& candidates = candidates_[unit];
    if (!candidates.empty() && candidates.contains(key)) result_.used_[unit].emplace(key);
  }

  void collect_uses() {
    std::string scratch;
    for (const ModuleUses::File& file : result_.files_) {
      if (!file.model) continue;
      const SemanticModel& model = *file.model;
      // A read that a local binding answers is not the module's.
      for (const semantic::Reference& reference : model.references) {
        if (reference.binding &&
            !semantic::is_global_scope(model.scopes[model.bindings[*reference.binding].scope].kind))
          continue;
        note_use(unit_at(file, reference.scope), use_key(reference, scratch));
      }
      for (const semantic::QualifiedRead& read : model.qualified_reads)
        if (!read.path.empty()) note_use(unit_at(file, read.scope), read.path.front().view());
      // `function f(...)` at a module's top level adds a method to an imported `f`.
      for (const semantic::Binding& binding : model.bindings)
        if (binding.kind == semantic::BindingKind::Function)
          note_use(unit_at(file, binding.scope), binding.name.view());
      for (const semantic::ExportDecl& exported : model.exports)
        note_use(unit_at(file, exported.scope), exported.name.view());
      // `using ..Dates` in a sub-module reads `Dates` of the module above.
      for (const semantic::ImportDecl& decl : model.imports) {
        if (decl.relative_dots == 0 || decl.module_path.empty()) continue;
        if (std::optional<ScopeId> target = semantic::relative_import_module(model, decl))
          note_use(unit_at(file, *target), decl.module_path.front().view());
      }
      // A name in a macro's quote resolves in the macro's module, as the
      // semantic model counts it for the imports of the quote's own file.
      for (const semantic::QuotedName& quoted : model.quoted_names)
        note_use(unit_at(file, quoted.scope), quoted.name.view());
      // `a == b` uses an `==` the module imports in another file.
      for (const semantic::OperatorUse& use : model.operator_uses) note_use(unit_at(file, use.scope), use.name.view());
    }
  }

  ModuleUses result_;
  std::vector<fs::path> paths_;
  std::unordered_map<std::string, uint32_t> ids_;
  std::vector<uint32_t> pending_;
  std::vector<IncludeAt> includes_;
  std::vector<std::pair<uint32_t, ScopeId>> node_scope_;  // per node: its file and global scope
  std::vector<uint32_t> parent_;
  std::vector<uint32_t> members_;  // per unit: how many nodes it holds
  std::vector<std::unordered_set<std::string_view>> candidates_;
  uint32_t unit_count_ = 0;
};

ModuleUses::ModuleUses() = default;
ModuleUses::ModuleUses(ModuleUses&&) noexcept = default;
ModuleUses& ModuleUses::operator=(ModuleUses&&) noexcept = default;
ModuleUses::~ModuleUses() = default;

uint32_t ModuleUses::unit_of(uint32_t file, ScopeId scope) const {
  const File& record = files_[file];
  return unit_of_node_[record.node_of_scope.at(scope)];
}

bool FileModuleUses::used_in_module(ScopeId scope, std::string_view name) const {
  if (uses_->files_[file_].node_of_scope.empty()) return false;
  return uses_->used_[uses_->unit_of(file_, scope)].contains(std::string(name));
}

bool FileModuleUses::top_level_in_module() const {
  if (uses_->files_[file_].node_of_scope.empty()) return false;
  return uses_->unit_in_module_[uses_->unit_of(file_, 0)];
}

bool FileModuleUses::included_by_another() const { return uses_->included_[file_]; }

ModuleUses gather_module_uses(std::span<const ModuleUsesEntry> entries) { return ModuleUsesBuilder(entries).finish(); }

}  // namespace quelm::linter
