#include "semantic/script_file.hpp"

#include <algorithm>
#include <string>
#include <utility>

#include "semantic/dynamic_code.hpp"
#include "semantic/import_origin.hpp"
#include "semantic/semantic_model_builder.hpp"
#include "syntax/parse.hpp"

namespace quelm::semantic {

bool ModuleScope::defines(std::string_view name) const {
  auto found = std::lower_bound(names.begin(), names.end(), name,
                                [](const Name& entry, std::string_view key) { return entry.view() < key; });
  return found != names.end() && *found == name;
}

namespace {

using ModuleMap = std::map<ModulePath, ModuleScope>;

// An event with the offset it is ordered by.
struct KeyedEvent {
  uint32_t start = 0;
  ScriptEvent event;
};

// One walk of the tree: the include calls with the offsets of their calls,
// and the dynamic-code flags of every node.
struct TreeFacts {
  std::vector<IncludeEdge> includes;
  std::vector<uint32_t> include_starts;
  DynamicCodeFlags flags;
};

TreeFacts read_tree(const syntax::SyntaxNode& root, const std::optional<std::filesystem::path>& directory) {
  TreeFacts facts;
  walk_include_calls(
      root, [&](tree::SparseNodeWalk& walk) { scan_dynamic_code(facts.flags, syntax::SyntaxNode(walk.node())); },
      [&](const syntax::SyntaxNode& call, const syntax::SyntaxNode&, std::string& text, std::span<const Name> modules) {
        std::optional<std::filesystem::path> target = join_include_path(text, directory);
        facts.includes.push_back({std::move(text), std::move(target), ModulePath(modules.begin(), modules.end())});
        facts.include_starts.push_back(call.range().start);
      });
  return facts;
}

// "@m" for the macro `m`.
Name macro_key(const Name& name) {
  std::string text(1, '@');
  text += name.view();
  return Name(text);
}

// The names of every binding of a global scope, under its scope's module
// path. Each scope's path is made once, when its first binding comes.
void add_definitions(const SemanticModel& model, ModuleMap& modules) {
  std::vector<ModuleScope*> scope_entries(model.scopes.size(), nullptr);
  for (const Binding& binding : model.bindings) {
    if (!is_global_scope(model.scopes[binding.scope].kind)) continue;
    ModuleScope*& entry = scope_entries[binding.scope];
    if (!entry) entry = &modules[scope_module_path(model, binding.scope)];
    entry->names.push_back(binding.kind == BindingKind::Macro ? macro_key(binding.name) : binding.name);
  }
  for (auto& [path, scope] : modules) {
    std::sort(scope.names.begin(), scope.names.end());
    scope.names.erase(std::unique(scope.names.begin(), scope.names.end()), scope.names.end());
  }
}

// The whole-module `using` statements of the model, as events and as the
// uses of their modules.
void add_usings(const SemanticModel& model, ModuleMap& modules, std::vector<KeyedEvent>& events) {
  for (const ImportDecl& record : model.imports) {
    if (record.is_import || record.names) continue;
    UsingEvent event{scope_module_path(model, record.scope), record.module_path, record.relative_dots};
    modules[event.module_path].uses.push_back({record.module_path, record.relative_dots});
    events.push_back({record.start, std::move(event)});
  }
}

// The names the model's imports take by name, under their module paths.
void add_imports(const SemanticModel& model, ModuleMap& modules) {
  for (const ImportDecl& record : model.imports) {
    for (const ModelImportItem& item : import_items_of(record)) {
      ImportSummary entry{
          std::string(item.bound), std::string(item.source), item.dots, {}, {{}, item.source_start, item.source_end},
          record.is_import};
      for (const Name& segment : item.source_path) entry.path.emplace_back(segment.view());
      modules[scope_module_path(model, record.scope)].imports.push_back(std::move(entry));
    }
  }
}

void add_aliases(const SemanticModel& model, ModuleMap& modules) {
  for (const ModuleAlias& alias : model.module_aliases) {
    const Binding& binding = model.bindings[alias.binding];
    AliasSummary entry{std::string(binding.name.view()), {}};
    for (const Name& segment : alias.target) entry.path.emplace_back(segment.view());
    modules[scope_module_path(model, binding.scope)].aliases.push_back(std::move(entry));
  }
}

}  // namespace

ScriptFile assemble_file_model(const syntax::SyntaxNode& root, const SemanticModel& model,
                               const std::filesystem::path& file, bool parsed_cleanly) {
  TreeFacts facts = read_tree(root, including_directory(file));
  ScriptFile script;
  std::vector<KeyedEvent> events;
  events.reserve(facts.includes.size());
  for (size_t i = 0; i < facts.includes.size(); ++i) events.push_back({facts.include_starts[i], facts.includes[i]});
  add_usings(model, script.modules, events);
  // Includes were added first, so on an equal start the include stays ahead.
  std::stable_sort(events.begin(), events.end(),
                   [](const KeyedEvent& a, const KeyedEvent& b) { return a.start < b.start; });
  script.events.reserve(events.size());
  for (KeyedEvent& keyed : events) script.events.push_back(std::move(keyed.event));
  add_definitions(model, script.modules);
  add_imports(model, script.modules);
  add_aliases(model, script.modules);
  script.includes = std::move(facts.includes);
  script.incomplete = !parsed_cleanly || facts.flags.uses_eval || facts.flags.has_dynamic_include;
  return script;
}

ScriptFile script_file_from_text(const std::filesystem::path& file, std::string_view text) {
  syntax::ParseResult parsed = syntax::parse_source(text);
  SemanticModel model = build_semantic_model(parsed.root);
  return assemble_file_model(parsed.root, model, file, parsed.errors.empty());
}

}  // namespace quelm::semantic
