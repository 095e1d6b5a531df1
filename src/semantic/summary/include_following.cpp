// Include following: the files a walk enters through static includes, and
// the walk of an entry file with its includes.

#include <algorithm>

#include "semantic/computed_includes.hpp"
#include "semantic/include_calls.hpp"
#include "semantic/summarize.hpp"
#include "semantic/summary/summary_walker.hpp"
#include "syntax/accessors.hpp"
#include "syntax/parse.hpp"

namespace quelm::semantic {
namespace fs = std::filesystem;

namespace summary {
namespace {

void record(SummaryContext& context, HarvestIssue issue) { context.walk->issues.push_back(std::move(issue)); }

// `path` relative to the root when it lies under it, else as it is.
fs::path walked_path(const SummaryContext& context, const fs::path& path) {
  fs::path relative = path.lexically_relative(context.root.lexically_normal());
  if (relative.empty() || *relative.begin() == "..") return path;
  return relative;
}

// The computed includes of a walked file, with the modules around each
// counted from the root module: the package's own `module` is not one.
void note_computed_includes(SummaryContext& context, const ModuleBuilder& module, const SyntaxNode& root,
                            std::string_view text) {
  if (!may_hold_computed_include(text)) return;
  for (ComputedInclude& site : collect_computed_includes(root)) {
    std::vector<std::string> path = context.module_path;
    bool at_root = path.empty();
    for (const Name& name : site.module_path) {
      if (at_root && path.empty() && name.view() == module.summary.name) {
        at_root = false;
        continue;
      }
      path.emplace_back(name.view());
    }
    context.computed.push_back({std::move(path), site.plain});
  }
}

void summarize_included_file(SummaryContext& context, ModuleBuilder& module, std::string_view text,
                             const fs::path& path, bool top_level) {
  // `src/./a.jl` and `src/sub/../a.jl` are `src/a.jl`.
  fs::path relative = walked_path(context, path.lexically_normal());
  context.walk->includes[relative] = context.module_path;
  context.walk->files.push_back(relative);
  syntax::ParseResult parsed = syntax::parse_source(text);
  if (!parsed.errors.empty()) record(context, ParseErrors{path, parsed.errors.size()});
  note_computed_includes(context, module, parsed.root, text);
  std::string outer_path = std::exchange(context.path, relative.generic_string());
  fs::path outer_file = std::exchange(context.file, path);
  ++context.depth;
  for (const SyntaxNode& child : parsed.root.children()) {
    summarize_statement(context, module, child, std::nullopt, top_level);
  }
  --context.depth;
  context.file = std::move(outer_file);
  context.path = std::move(outer_path);
}

void follow_include(SummaryContext& context, ModuleBuilder& module, const fs::path& target, bool top_level) {
  if (!context.visited.insert(context.files->visit_key(target).native()).second) {
    record(context, AlreadyIncluded{target});
    return;
  }
  Result<std::string> text = context.files->read(target);
  if (!text) {
    record(context, ReadFailed{target, text.error()});
    return;
  }
  summarize_included_file(context, module, *text, target, top_level);
}

}  // namespace

void summarize_include_call(SummaryContext& context, ModuleBuilder& module, const SyntaxNode& call, bool top_level) {
  std::optional<std::string> literal = include_path_text(call);
  if (!literal) {
    // `include(joinpath(@__DIR__, "x.jl"))`: the target is computed.
    if (is_include_call(call)) {
      std::optional<SyntaxNode> arguments = syntax::child_arg_list(call);
      record(context, UnresolvedInclude{arguments ? arguments->text() : std::string(), context.file});
    }
    return;
  }
  std::optional<fs::path> target = join_include_path(*literal, including_directory(context.file));
  if (!target || context.depth > MAX_INCLUDE_DEPTH || !context.files->is_regular_file(*target)) {
    record(context, UnresolvedInclude{std::move(*literal), context.file});
    return;
  }
  follow_include(context, module, *target, top_level);
}

namespace {

ModuleSummary* submodule_at(ModuleSummary& root, std::span<const std::string> path) {
  ModuleSummary* at = &root;
  for (const std::string& name : path) {
    auto found = std::ranges::find(at->submodules, name, &ModuleSummary::name);
    if (found == at->submodules.end()) return nullptr;
    at = &*found;
  }
  return at;
}

// Where the files of computed includes run: the module of the calls when
// they are plain and all stand in one module; else the root module, since
// `Base.include(M, f)` or calls in several modules leave it open.
std::vector<std::string> computed_host(const SummaryContext& context) {
  const std::vector<std::string>& first = context.computed.front().module_path;
  bool one_module = std::ranges::all_of(context.computed, [&](const SummaryContext::ComputedSite& site) {
    return site.plain && site.module_path == first;
  });
  return one_module ? first : std::vector<std::string>{};
}

void note_dynamic_modules(SummaryContext& context, std::vector<std::string> host) {
  std::vector<std::vector<std::string>>& modules = context.walk->dynamic_modules;
  modules.push_back(std::move(host));
  for (const SummaryContext::ComputedSite& site : context.computed) modules.push_back(site.module_path);
  std::ranges::sort(modules);
  modules.erase(std::unique(modules.begin(), modules.end()), modules.end());
}

// Walks the files below `folder` that no include reached into the module
// of the computed includes, as the loop that names them would.
void adopt_computed_files(SummaryContext& context, ModuleSummary& summary, const fs::path& folder) {
  std::vector<std::string> host = computed_host(context);
  ModuleSummary* module = submodule_at(summary, host);
  if (module == nullptr) {
    host.clear();
    module = &summary;
  }
  ModuleBuilder builder(*module);
  for (uint32_t i = 0; i < module->functions.size(); ++i)
    builder.function_index.emplace(function_key(module->functions[i].name, module->functions[i].qualifier), i);
  context.module_path = host;
  size_t first_adopted = context.walk->files.size();
  for (const fs::path& file : context.files->julia_files_below(folder)) {
    if (!context.visited.insert(context.files->visit_key(file).native()).second) continue;
    Result<std::string> text = context.files->read(file);
    if (!text) {
      record(context, ReadFailed{file, text.error()});
      continue;
    }
    summarize_included_file(context, builder, *text, file, false);
  }
  std::vector<fs::path>& adopted = context.walk->computed_files;
  adopted.assign(context.walk->files.begin() + static_cast<std::ptrdiff_t>(first_adopted), context.walk->files.end());
  std::ranges::sort(adopted);
  note_dynamic_modules(context, std::move(host));
}

}  // namespace

}  // namespace summary

IncludeWalk summarize_with_includes(ModuleSummary& summary, const fs::path& root, const fs::path& entry,
                                    std::string_view entry_text, const IncludeFiles& files,
                                    const std::optional<fs::path>& computed_below) {
  IncludeWalk walk;
  summary::SummaryContext context;
  context.files = &files;
  context.root = root;
  context.walk = &walk;
  // An include of the entry file itself is a repetition like any other.
  context.visited.insert(files.visit_key(entry).native());
  summary::ModuleBuilder module(summary);
  summary::summarize_included_file(context, module, entry_text, entry, true);
  if (computed_below && !context.computed.empty()) summary::adopt_computed_files(context, summary, *computed_below);
  return walk;
}

bool reached_by_computed_include(const PackageSummary& package, const fs::path& relative) {
  return std::ranges::binary_search(package.computed_files, relative.lexically_normal());
}

bool module_namespace_incomplete(const PackageSummary& package, std::span<const std::string> module_path) {
  return std::ranges::any_of(package.dynamic_modules, [&](const std::vector<std::string>& module) {
    return module.size() <= module_path.size() && std::equal(module.begin(), module.end(), module_path.begin());
  });
}

}  // namespace quelm::semantic
