// Include following: the files a walk enters through static includes, and
// the walk of an entry file with its includes.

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
  fs::path relative = path.lexically_relative(context.root);
  if (relative.empty() || *relative.begin() == "..") return path;
  return relative;
}

void summarize_included_file(SummaryContext& context, ModuleBuilder& module, std::string_view text,
                             const fs::path& path, bool top_level) {
  fs::path relative = walked_path(context, path);
  context.walk->includes[relative] = context.module_path;
  context.walk->files.push_back(relative);
  syntax::ParseResult parsed = syntax::parse_source(text);
  if (!parsed.errors.empty()) record(context, ParseErrors{path, parsed.errors.size()});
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

}  // namespace summary

IncludeWalk summarize_with_includes(ModuleSummary& summary, const fs::path& root, const fs::path& entry,
                                    std::string_view entry_text, const IncludeFiles& files) {
  IncludeWalk walk;
  summary::SummaryContext context;
  context.files = &files;
  context.root = root;
  context.walk = &walk;
  // An include of the entry file itself is a repetition like any other.
  context.visited.insert(files.visit_key(entry).native());
  summary::ModuleBuilder module(summary);
  summary::summarize_included_file(context, module, entry_text, entry, true);
  return walk;
}

}  // namespace quelm::semantic
