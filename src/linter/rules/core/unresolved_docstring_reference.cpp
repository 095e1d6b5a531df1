// Flags an explicit, code-labeled `@ref` target of a docstring that
// provably names nothing:
//
//   """
//   See [`Base.raduis`](@ref Base.raduis).   # reported: Base has no `raduis`
//   """
//
// Only a module path or a name missing from a harvested package proves
// that; local anchors, the heading anchors of the package's manual pages
// (`docs/src/**/*.md`), unknown packages, unsupported shapes and the
// built-in Base and Core, which list names only, stay silent.

#include <array>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include <fmt/format.h>

#include "env/environment_files.hpp"
#include "linter/docstring_analysis.hpp"
#include "linter/library_context.hpp"
#include "linter/lint_context.hpp"
#include "linter/rule.hpp"
#include "semantic/model.hpp"
#include "semantic/resolution.hpp"
#include "semantic/semantic_model_builder.hpp"
#include "semantic/summary_lookups.hpp"
#include "syntax/parse.hpp"
#include "syntax/typed_tree.hpp"

namespace quelm::linter::rules {
namespace {

using semantic::ModuleSummary;
using semantic::ResolutionKind;

constexpr std::string_view ID = "unresolved-docstring-reference";

constexpr std::array EXAMPLES = {
    RuleExample{"The explicit target retains the same typo as its code label:",
                "\"\"\"\nSee [`Base.raduis`](@ref Base.raduis).\n\"\"\"\narea(radius) = pi * radius^2\n"},
};

// A name, a dotted name, a signature or a macro call, alone.
bool supported_target(const syntax::ParseResult& parsed) {
  if (!parsed.errors.empty()) return false;
  std::optional<syntax::Expr> only;
  for (const syntax::SyntaxNode& child : parsed.root.children()) {
    std::optional<syntax::Expr> expr = syntax::Expr::cast(child);
    if (!expr) continue;
    if (only) return false;
    only = expr;
  }
  if (!only) return false;
  switch (only->tag()) {
    case syntax::ExprTag::Name:
    case syntax::ExprTag::BinaryExpr:
    case syntax::ExprTag::CallExpr:
    case syntax::ExprTag::MacroCall: return true;
    default: return false;
  }
}

// The root of the package the first segment names, the file's own package
// first; null when the index does not know it.
const ModuleSummary* target_package(const LintContext& context, const semantic::ResolveContext& resolve,
                                    std::string_view name) {
  if (resolve.package_root != nullptr && resolve.package_name == name) return resolve.package_root;
  return context.library().lookup->find_package(name);
}

bool module_has(const ModuleSummary& module, const std::string& key, bool is_macro) {
  if (semantic::module_declares(module, key, is_macro)) return true;
  for (const semantic::NameEntry& entry : module.names)
    if (entry.name == key) return true;
  if (is_macro) return false;
  for (const ModuleSummary& submodule : module.submodules)
    if (submodule.name == key) return true;
  return false;
}

// Whether a qualified target provably names nothing.
bool qualified_target_missing(const LintContext& context, const semantic::ResolveContext& resolve,
                              const semantic::QualifiedRead& read, uint32_t position) {
  if (read.path.size() < 2) return false;
  std::string_view first = read.path.front().view();
  semantic::Resolution resolution = semantic::resolve_name_in_hosts(resolve, first, position, false);
  if (resolution.kind == ResolutionKind::HostModuleGlobal || resolution.kind == ResolutionKind::Undetermined)
    return false;
  const ModuleSummary* package = target_package(context, resolve, first);
  // The built-in summaries lack sub-modules and methods: absence there
  // proves nothing.
  if (package == nullptr || is_builtin_summary(*package)) return false;
  std::vector<std::string> middle;
  for (size_t i = 1; i + 1 < read.path.size(); ++i) middle.emplace_back(read.path[i].view());
  const ModuleSummary* module = semantic::find_module_summary(*package, middle);
  if (module == nullptr) return true;
  std::string_view last = read.path.back().view();
  std::string key =
      read.is_macro && last.starts_with('@') ? std::string(last) : semantic::lookup_key(last, read.is_macro);
  return !module_has(*module, key, read.is_macro);
}

// The manual pages are read up to this size each.
constexpr uintmax_t MANUAL_PAGE_LIMIT = uintmax_t{4} << 20;

// The heading texts, slugs and `@id` names of the manual pages
// `docs/src/**/*.md` of the project the file lies in: that of the nearest
// folder above it with a project file. Empty without a path or a project.
std::set<std::string, std::less<>> manual_anchors(const std::optional<std::filesystem::path>& path) {
  std::set<std::string, std::less<>> anchors;
  if (!path) return anchors;
  std::error_code error;
  std::filesystem::path dir = std::filesystem::absolute(*path, error).parent_path();
  if (error) return anchors;
  while (!env::find_project_file(dir)) {
    if (dir == dir.parent_path()) return anchors;
    dir = dir.parent_path();
  }
  std::filesystem::recursive_directory_iterator it(dir / "docs" / "src", error);
  for (; !error && it != std::filesystem::recursive_directory_iterator(); it.increment(error)) {
    const std::filesystem::path& page = it->path();
    std::error_code ignored;
    if (page.extension() != ".md" || !it->is_regular_file(ignored) ||
        std::filesystem::file_size(page, ignored) > MANUAL_PAGE_LIMIT || ignored)
      continue;
    std::ifstream in(page, std::ios::binary);
    std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    collect_markdown_anchors(text, anchors);
  }
  return anchors;
}

class UnresolvedDocstringReference final : public Rule {
 public:
  std::string_view id() const override { return ID; }
  bool default_enabled() const override { return false; }
  std::string_view description() const override {
    return "Flag an explicit, code-labeled Documenter `@ref` target when project resolution can prove that no "
           "such Julia symbol exists. Local Markdown anchors and the heading anchors of the package's manual pages "
           "(`docs/src/**/*.md`) are accepted, and inferred references, prose-labeled "
           "links, unknown packages, dynamic definitions, unresolved `using`s, opaque docstrings, and unsupported "
           "target shapes stay silent rather than risk a false positive. Off by default: the rule needs project "
           "context to be sound, so the language server enables it for workspace member files, while the CLI "
           "leaves it opt-in.";
  }
  std::span<const RuleExample> examples() const override { return EXAMPLES; }

  void check_file(const LintContext& context, Diagnostics& out) const override {
    if (!context.names_complete()) return;
    const semantic::ResolveContext* resolve = context.resolve_context();
    if (resolve == nullptr) return;
    const DocstringAnalysis& docs = context.docstrings();
    // Read only when some target would be reported.
    std::optional<std::set<std::string, std::less<>>> manual;
    for (const DocReference& reference : docs.references) {
      if (docs.anchors.contains(reference.target) || !target_missing(context, *resolve, reference)) continue;
      if (!manual) manual = manual_anchors(context.path());
      if (manual->contains(reference.target)) continue;
      out.push_back(Diagnostic::make(ID, reference.range.start, reference.range.end,
                                     fmt::format("documentation reference `{}` does not resolve", reference.target)));
    }
  }

 private:
  static bool target_missing(const LintContext& context, const semantic::ResolveContext& resolve,
                             const DocReference& reference) {
    syntax::ParseResult parsed = syntax::parse_source(reference.target);
    if (!supported_target(parsed)) return false;
    semantic::SemanticModel target = semantic::build_semantic_model(parsed.root);
    if (!target.qualified_reads.empty())
      return qualified_target_missing(context, resolve, target.qualified_reads.front(), reference.position);
    if (context.library().host != HostKind::Package || target.references.empty()) return false;
    const semantic::Reference& first = target.references.front();
    return semantic::resolve_name_in_hosts(resolve, first.name.view(), reference.position, first.is_macro).kind ==
           ResolutionKind::Unresolved;
  }
};

}  // namespace

std::unique_ptr<const Rule> unresolved_docstring_reference_rule() {
  return std::make_unique<UnresolvedDocstringReference>();
}

}  // namespace quelm::linter::rules
