/*
 * Compares the names listed under an `Arguments` heading of a docstring with the parameters that
 * the documented function or macro takes. `documented_parameters` builds the set of accepted names
 * from the semantic model and the file's module summary, and returns nothing when the names cannot
 * be judged. That set is then the input of `check_arguments_section`, which walks the docstring's
 * lists and records each name the set lacks, with its range in the file. When in doubt, the code
 * drops a docstring or an item rather than record a mismatch.
 */
#include "linter/rules/documentation/arguments_section.hpp"

#include <algorithm>
#include <optional>
#include <span>
#include <string_view>
#include <variant>

#include "common/unicode_text.hpp"
#include "markup/doc_accessors.hpp"
#include "markup/doc_views.hpp"
#include "semantic/summarize.hpp"
#include "syntax/accessors.hpp"
#include "syntax/parse.hpp"
#include "syntax/typed_tree.hpp"

namespace quelm::linter::rules {

using syntax::DocKind;
using syntax::DocSyntaxNode;

// The summary is computed on the first call and kept, so checking many docstrings of a file
// summarizes it once. The reference points into this object and must not outlive it.
const semantic::ModuleSummary& FileDefinitions::summary() const {
  if (!summary_) summary_.emplace(semantic::summarize_file(root_));
  return *summary_;
}

namespace {

bool is_heading(DocKind kind) { return kind == DocKind::ATX_HEADING || kind == DocKind::SETEXT_HEADING; }

// The match is exact apart from surrounding white space: `# Arguments` counts at any level, `#
// arguments` and `# Argument` do not.
bool is_arguments_heading(const DocSyntaxNode& block) {
  return is_heading(block.kind()) && unicode::trim_white_space(syntax::doc_plain_text(block)) == "Arguments";
}

// The summary of the module the scope lies in; null when a module on the way
// has no plain name or the summary lacks it.
const semantic::ModuleSummary* module_of_scope(const semantic::SemanticModel& model, semantic::ScopeId scope,
                                               const semantic::ModuleSummary& root) {
  std::vector<std::string_view> path;  // innermost first
  // Climbs from the scope to the root. For a scope in module `B` inside module `A`, `path` becomes
  // `B`, `A`, which is why the descent below reads it in reverse.
  for (std::optional<semantic::ScopeId> at = scope; at; at = model.scopes.at(*at).parent) {
    const semantic::Scope& record = model.scopes[*at];
    if (record.kind != semantic::ScopeKind::Module) continue;
    if (!record.name) return nullptr;
    path.push_back(record.name->view());
  }
  // With no module on the way the loop below does not run, and top-level code gets the root
  // summary itself. The result points into `root`, which must outlive it.
  const semantic::ModuleSummary* module = &root;
  for (auto name = path.rbegin(); name != path.rend(); ++name) {
    auto found = std::ranges::find(module->submodules, *name, &semantic::ModuleSummary::name);
    if (found == module->submodules.end()) return nullptr;
    module = &*found;
  }
  return module;
}

const semantic::TypeExpr* type_argument_parameter(const semantic::TypeExpr& type);

// Adds the names of the parameters; false when one is varargs or has no
// name (`is_fast(::Any)`), which the docstring may describe by any name. An
// unnamed `::Type{T}` is documented as `T`.
bool add_parameters(std::span<const semantic::ParamSummary> params, NameSet& names) {
  for (const semantic::ParamSummary& param : params) {
    // On a false result `names` may already hold the parameters before this one, so the caller has
    // to discard the set.
    if (param.varargs) return false;
    // For `(x, ::Type{T})` this adds `x` and accepts the second parameter without adding a name;
    // `T` is added later by `add_type_parameters`.
    if (param.name)
      names.insert(*param.name);
    else if (!param.type || !type_argument_parameter(*param.type))
      return false;
  }
  return true;
}

// `T` of `::Type{T}`: the argument passes a type, which the docstring may
// document under its parameter's name.
const semantic::TypeExpr* type_argument_parameter(const semantic::TypeExpr& type) {
  const auto* applied = std::get_if<semantic::TypeApplied>(&type.value);
  if (!applied || applied->args.size() != 1) return nullptr;
  const auto* base = std::get_if<semantic::TypePath>(&applied->base->value);
  // The whole path is compared, so only the bare `Type` matches; a qualified `Core.Type{T}` has
  // two segments and gives null.
  if (!base || base->segments != std::vector<std::string>{"Type"}) return nullptr;
  return &applied->args.front();
}

void add_type_name(const semantic::TypeExpr& type, NameSet& names) {
  // An unnamed type variable adds nothing, and neither does a path of several segments. A path of
  // one segment adds that segment.
  if (const auto* var = std::get_if<semantic::TypeVar>(&type.value); var && !var->name.empty()) {
    names.insert(var->name);
  } else if (const auto* path = std::get_if<semantic::TypePath>(&type.value); path && path->segments.size() == 1) {
    names.insert(path->segments.front());
  }
}

// The type parameters of a method: those its `where` clause declares and
// those a `::Type{T}` argument binds.
void add_type_parameters(const semantic::MethodSignature& signature, NameSet& names) {
  for (const semantic::TypeExpr& param : signature.where_params) add_type_name(param, names);
  for (const semantic::ParamSummary& param : signature.params) {
    if (!param.type) continue;
    if (const semantic::TypeExpr* bound = type_argument_parameter(*param.type)) add_type_name(*bound, names);
  }
}

// The names every method of the function in the module accepts, and how many
// methods there are; absent when a method takes varargs.
std::optional<NameSet> method_parameters(const semantic::ModuleSummary& module, std::string_view name,
                                         size_t& methods) {
  NameSet names;
  for (const semantic::FunctionSummary& function : module.functions) {
    // A definition with a qualifier, such as `Base.show(io, x)`, is not taken for a method of this
    // module's own `show`.
    if (function.name != name || function.qualifier) continue;
    for (const semantic::MethodSignature& signature : function.signatures) {
      // A signature without an argument list neither adds names nor counts as a method, so
      // `methods` can stay zero even though the function was found.
      if (!signature.has_arguments) continue;
      ++methods;
      // The set is a union over the methods: `f(x)` and `f(x, y)` give `x` and `y`. One method
      // whose names are open makes the union incomplete, so the whole function is given up.
      if (!add_parameters(signature.params, names) || !add_parameters(signature.kwparams, names)) return std::nullopt;
      add_type_parameters(signature, names);
    }
  }
  return names;
}

std::optional<NameSet> macro_parameters(const semantic::ModuleSummary& module, std::string_view name, size_t& methods) {
  NameSet names;
  for (const semantic::MacroSummary& macro : module.macros) {
    // The summary's macro names are one character longer than the binding's. For `time`, `@time`
    // has 5 = 4 + 1 characters and matches; the length test keeps out longer names that merely end
    // the same way.
    if (macro.name.size() != name.size() + 1 || !macro.name.ends_with(name)) continue;
    ++methods;
    if (!add_parameters(macro.params, names)) return std::nullopt;
  }
  return names;
}

// The parameters, keywords and `where` parameters of the function scope with
// exactly the range of the documented item.
std::optional<NameSet> scope_parameters(const semantic::SemanticModel& model, const semantic::DocstringEntry& entry) {
  for (const semantic::Scope& scope : model.scopes) {
    // Both ends must agree, which keeps out functions nested in the documented item. No match
    // gives an absent result, distinct from the empty set of a function without parameters.
    if (scope.kind != semantic::ScopeKind::Function || scope.start != entry.target_start ||
        scope.end != entry.target_end)
      continue;
    NameSet names;
    for (semantic::BindingId id : scope.bindings) {
      const semantic::Binding& binding = model.bindings.at(id);
      // The function scope may also hold local variables, which a caller cannot pass and which
      // therefore must not enter the set.
      if (binding.kind == semantic::BindingKind::Parameter || binding.kind == semantic::BindingKind::Keyword ||
          binding.kind == semantic::BindingKind::TypeParameter)
        names.emplace(binding.name.view());
    }
    return names;
  }
  return std::nullopt;
}

}  // namespace

std::optional<NameSet> documented_parameters(const semantic::SemanticModel& model,
                                             const semantic::DocstringEntry& entry,
                                             const FileDefinitions& definitions) {
  if (!entry.binding) return std::nullopt;
  const semantic::Binding& binding = model.bindings.at(*entry.binding);
  if (binding.kind != semantic::BindingKind::Function && binding.kind != semantic::BindingKind::Macro)
    return std::nullopt;
  std::optional<NameSet> own = scope_parameters(model, entry);
  const semantic::ModuleSummary* module = module_of_scope(model, binding.scope, definitions.summary());
  // Without a module summary the other methods are unknown, so the documented definition alone
  // decides.
  if (!module) return own;
  size_t methods = 0;
  std::optional<NameSet> names = binding.kind == semantic::BindingKind::Function
                                     ? method_parameters(*module, binding.name.view(), methods)
                                     : macro_parameters(*module, binding.name.view(), methods);
  // Applies even when `own` is known: another method with varargs may be the one the docstring
  // describes.
  if (!names) return std::nullopt;
  if (own) names->merge(*own);
  // An empty set is a real answer when a method was seen: for `f()`, `methods` is 1 and every
  // listed name is a mismatch. With no method and no names nothing is known, and an empty set
  // would wrongly condemn every item.
  if (methods == 0 && names->empty()) return std::nullopt;
  return names;
}

bool has_arguments_section(const DocSyntaxNode& root) {
  // Only direct children of the root are looked at, as in `check_arguments_section`, so a heading
  // nested in another block does not count.
  for (const DocSyntaxNode& block : root.children())
    if (is_arguments_heading(block)) return true;
  return false;
}

namespace {

// The argument a code span names: `x` of `x` and of `x...`; none for
// anything else (`x::Int`, `f(x)`, `x y`).
std::optional<std::string> documented_name(std::string_view code) {
  syntax::ParseResult parsed = syntax::parse_source(code);
  if (!parsed.errors.empty()) return std::nullopt;
  std::optional<syntax::SyntaxNode> only;
  for (const syntax::SyntaxNode& node : parsed.root.children()) {
    // A second top-level node means the span is more than a single expression.
    if (only) return std::nullopt;
    only = node;
  }
  if (!only) return std::nullopt;
  std::optional<syntax::Expr> expr = syntax::Expr::cast(*only);
  // Strips one splat, turning `x...` into `x`. The operand may be missing, so `expr` is tested
  // again below.
  if (expr && expr->is<syntax::SplatExpr>()) expr = syntax::child_expr(expr->syntax());
  if (!expr || !expr->is<syntax::Name>()) return std::nullopt;
  std::optional<syntax::SyntaxToken> ident = syntax::ident_token(expr->syntax());
  if (!ident) return std::nullopt;
  return std::string(ident->text());
}

void check_entry(const DocSyntaxNode& item, const semantic::DocstringText& doc, const NameSet& parameters,
                 std::vector<DocArgumentMismatch>& out) {
  auto children = item.children_with_tokens();
  std::optional<syntax::DocInline> first = syntax::DocInline::find_next(children);
  // Only an item whose first inline is a code span is taken to name an argument; one that opens
  // with prose is left alone.
  if (!first || first->tag != syntax::DocInlineTag::CodeSpan) return;
  const DocSyntaxNode& span = first->element.as_node();
  std::optional<syntax::DocSyntaxToken> code = syntax::doc_child_token(span, DocKind::CODE_TEXT);
  if (!code) return;
  std::optional<std::string> name = documented_name(syntax::doc_child_token_text(span, DocKind::CODE_TEXT));
  if (!name || parameters.contains(*name)) return;
  // The token's range counts within the docstring text and has to be mapped to the file. If that
  // fails there is no place to report, and the mismatch is dropped.
  std::optional<syntax::TextRange> range = doc.map.doc_range_to_file(code->range().start, code->range().end);
  if (range) out.push_back({std::move(*name), *range});
}

}  // namespace

void check_arguments_section(const DocSyntaxNode& root, const semantic::DocstringText& doc, const NameSet& parameters,
                             std::vector<DocArgumentMismatch>& out) {
  bool in_section = false;
  uint32_t section_level = 0;
  for (const DocSyntaxNode& block : root.children()) {
    if (is_heading(block.kind())) {
      uint32_t level = syntax::doc_heading_level(block);
      if (is_arguments_heading(block)) {
        in_section = true;
        section_level = level;
      } else {
        // Deeper headings stay in the section: after `# Arguments`, `## Keywords` (2 > 1) keeps it
        // open and `# Returns` (1 > 1 fails) ends it. Once it has ended, a deeper heading cannot
        // reopen it; only another `Arguments` heading can.
        in_section = in_section && level > section_level;
      }
    } else if (in_section && block.kind() == DocKind::LIST) {
      // Only the items of the outer list are checked. A nested list, which may describe the values
      // of an argument, is not read as more arguments.
      for (const DocSyntaxNode& item : block.children())
        if (item.kind() == DocKind::LIST_ITEM) check_entry(item, doc, parameters, out);
    }
  }
}

}  // namespace quelm::linter::rules
