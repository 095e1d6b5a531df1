/*
 * Finds the call around the cursor, works out which argument the cursor is in, and gathers the
 * methods of the called function or type. `signature_help_at` first tries the code block of a
 * docstring, then the document's own tree. `signature_help_for_call` tries the callee as a dotted
 * name, then as a plain one, whose resolution decides between the file, its package and a library.
 * Workspace packages are looked up through their trees, so that methods from the whole workspace
 * count, other packages through their module summary. All these paths yield a `CalleeSignatures`,
 * which `signature_information` turns into the answer together with the argument position.
 */
#include "ide/signature_help/signature_help.hpp"

#include <algorithm>

#include "ide/declaration/declaration.hpp"
#include "ide/file_resolve_context.hpp"
#include "ide/hover/docstring_code.hpp"
#include "ide/name_texts.hpp"
#include "ide/signature_help/written_methods.hpp"
#include "ide/using_modules.hpp"
#include "ide/workspace_methods.hpp"
#include "semantic/docstring_lookup.hpp"
#include "semantic/module_alias.hpp"
#include "semantic/package_occurrences.hpp"
#include "semantic/resolution.hpp"
#include "semantic/summary_lookups.hpp"
#include "semantic/visible_names.hpp"
#include "syntax/accessors.hpp"

namespace quelm::ide {
namespace {

using syntax::SyntaxKind;

using syntax::SyntaxNode;

// Whether a written constructor takes the fields as its positional
// parameters. A summary does not tell constructors written inside a struct
// (which replace the default one) from those after it; one inside that
// checks its fields takes them all, one after it that takes them all would
// only repeat the default.
bool takes_the_fields(const std::vector<semantic::MethodSignature>& methods, size_t fields) {
  // Only the number of parameters is compared, not their names or types: for a struct of two
  // fields, any method with two positional parameters counts.
  return std::ranges::any_of(methods,
                             [&](const semantic::MethodSignature& method) { return method.params.size() == fields; });
}

// The constructors of a summarised type: its default one (the fields)
// unless a written constructor takes the fields, then the methods of the
// function of its name (`function`, when the type has one).
std::optional<CalleeSignatures> summary_callee(const semantic::ModuleSummary& module, std::string_view name,
                                               std::optional<CalleeSignatures> function) {
  const semantic::TypeSummary* type = declared_type(module, name);
  // Not a type: the function, or its absence, is the answer as it stands.
  if (!type) return function;
  CalleeSignatures callee{std::string(name), {}, std::nullopt};
  if (function) callee = std::move(*function);
  // The type's own docstring takes precedence over that of the function of its name.
  if (type->doc) callee.docstring = type->doc->text;
  std::optional<semantic::MethodSignature> fields = default_constructor(*type);
  // The default constructor goes first, so it is still shown when the list is full: with ten
  // written methods there are eleven, and the last of them is cut.
  if (fields && !takes_the_fields(callee.methods, type->fields.size())) {
    callee.methods.insert(callee.methods.begin(), std::move(*fields));
    if (callee.methods.size() > MOST_SIGNATURES) callee.methods.resize(MOST_SIGNATURES);
  }
  if (callee.methods.empty()) return std::nullopt;
  return callee;
}

// The same for a module known by its summary alone, which also supplies the function's methods.
std::optional<CalleeSignatures> summary_callee(const semantic::ModuleSummary& module, std::string_view name) {
  return summary_callee(module, name, callee_from_summary(module, name));
}

// A function or type of a workspace package's module: every method the
// workspace defines for it, the first MOST_SIGNATURES of them shown.
std::optional<CalleeSignatures> workspace_callee(const CalleeScope& scope, std::string_view package,
                                                 std::span<const std::string> module_path, std::string_view name) {
  std::vector<PackageTree> trees = workspace_package_trees(scope.library, scope.context);
  const semantic::ModuleSummary* module = workspace_module(trees, package, module_path);
  std::optional<FunctionMethods> methods = workspace_function_methods(trees, package, module_path, name);
  if (!module || !methods) return std::nullopt;
  std::optional<CalleeSignatures> function;
  // Without methods `function` stays empty, so that only a type of that name can still give an
  // answer. The signatures are copied, at most MOST_SIGNATURES of them.
  if (!methods->methods.empty()) {
    function.emplace(CalleeSignatures{std::string(name), {}, std::nullopt});
    size_t shown = std::min(methods->methods.size(), MOST_SIGNATURES);
    for (size_t i = 0; i < shown; ++i) function->methods.push_back(*methods->methods[i].method);
    if (methods->doc) function->docstring = methods->doc->text;
  }
  return summary_callee(*module, name, std::move(function));
}

// The file's own package or one listed in its workspaces. A file without a context has neither, so
// every name is then a library's.
bool is_workspace_package(const CalleeScope& scope, std::string_view name) {
  if (!scope.context) return false;
  if (scope.context->package && scope.context->package->package == name) return true;
  return std::ranges::find(scope.context->workspaces, name) != scope.context->workspaces.end();
}

// `Base.Math.sin`: the function sin of the sub-module Math of the package
// Base; the file's own package when the first name is its name.
std::optional<CalleeSignatures> dotted_callee(const CalleeScope& scope, const SyntaxNode& callee) {
  syntax::TextRange range = callee.range();
  for (const semantic::QualifiedRead& read : scope.model.qualified_reads) {
    // The callee is dotted exactly when a qualified read covers the same range; a plain name
    // matches none and falls through to the end.
    if (read.start != range.start || read.end != range.end) continue;
    semantic::ResolveContext context = db::file_resolve_context(scope.model, scope.library, scope.context);
    std::optional<std::vector<semantic::Name>> aliased = semantic::expand_module_alias(context, read.path, read.scope);
    // When the path starts with an alias, `segments` refers to the expanded path held by
    // `aliased`, which therefore has to stay in scope.
    const std::vector<semantic::Name>& segments = aliased ? *aliased : read.path;
    // A package and a member are the least a lookup needs.
    if (segments.size() < 2) return std::nullopt;
    std::string_view first = segments.front().view();
    const semantic::ModuleSummary* module = nullptr;
    // The file's own package is taken from its context, before the library is asked.
    if (scope.context && scope.context->package && scope.context->package->package == first)
      module = &scope.context->package->root;
    else
      module = scope.library.find_package(first);
    std::vector<std::string> path;
    // The names between the first and the last are the sub-modules: `Base.Math.sin` gives the path
    // "Math", `Base.sin` an empty one.
    for (size_t i = 1; i + 1 < segments.size(); ++i) path.emplace_back(segments[i].view());
    if (module) module = semantic::find_module_summary(*module, path);
    if (!module) return std::nullopt;
    // The module has been found at this point; for a workspace package the lookup starts again
    // from the trees, to collect the methods of every file.
    if (is_workspace_package(scope, first)) return workspace_callee(scope, first, path, segments.back().view());
    return summary_callee(*module, segments.back().view());
  }
  return std::nullopt;
}

// A function or a struct of the file: as a global of its package's module,
// every method of the workspace; else the methods written in the file.
std::optional<CalleeSignatures> file_callee(const CalleeScope& scope, const semantic::ResolveContext& context,
                                            semantic::BindingId id, std::string_view name) {
  const semantic::Binding& binding = scope.model.bindings.at(id);
  // Code in a docstring skips this step, so a function it defines shows its own methods. When the
  // workspace has no answer, the methods written in the file are used below.
  if (!scope.docstring_code && context.package_root && context.module_path) {
    if (std::optional<semantic::SymbolKey> key = semantic::binding_symbol(scope.model, id, context)) {
      std::vector<std::string> path = name_texts(key->module_path);
      if (std::optional<CalleeSignatures> callee = workspace_callee(scope, key->package, path, key->name))
        return callee;
    }
  }
  // Bindings of other kinds leave the list empty and so give no answer.
  std::vector<semantic::MethodSignature> methods;
  if (binding.kind == semantic::BindingKind::Function)
    methods = written_function_methods(scope.root, scope.model, id, MOST_SIGNATURES);
  else if (binding.kind == semantic::BindingKind::Type)
    methods = written_struct_constructors(scope.root, scope.model, id);
  if (methods.empty()) return std::nullopt;
  // The limit is passed along for functions only, so the constructors of a struct are cut here.
  if (methods.size() > MOST_SIGNATURES) methods.resize(MOST_SIGNATURES);
  return CalleeSignatures{std::string(name), std::move(methods),
                          semantic::binding_docstring(scope.model.docstrings, id)};
}

// A function or type of the package's module at the resolution's path.
std::optional<CalleeSignatures> package_callee(const CalleeScope& scope, const semantic::Resolution& resolution) {
  if (!scope.context || !scope.context->package) return std::nullopt;
  std::vector<std::string> path = name_texts(resolution.module_path);
  return workspace_callee(scope, scope.context->package->package, path, resolution.name);
}

// An export of a library package, or of its sub-module that `using
// Package.Sub` brings in.
std::optional<CalleeSignatures> library_callee(const CalleeScope& scope, const semantic::Resolution& resolution) {
  // Three places in order: the workspace, whose trees give methods from all its files, the library
  // package of that name, and last the sub-modules that a `using` of the file brings in. Each is
  // tried only when the one before gave nothing.
  if (is_workspace_package(scope, resolution.module)) {
    if (std::optional<CalleeSignatures> callee = workspace_callee(scope, resolution.module, {}, resolution.name))
      return callee;
  }
  if (const semantic::ModuleSummary* module = scope.library.find_package(resolution.module))
    if (std::optional<CalleeSignatures> callee = summary_callee(*module, resolution.name)) return callee;
  // A builtin export cannot come from a `using`, so the file's modules are not searched for it.
  if (resolution.kind != semantic::ResolutionKind::UsingExport) return std::nullopt;
  for (const semantic::ModuleSummary* module : using_modules_named(scope.model, scope.library, resolution.module))
    if (std::optional<CalleeSignatures> callee = summary_callee(*module, resolution.name)) return callee;
  return std::nullopt;
}

std::optional<CalleeSignatures> named_callee(const CalleeScope& scope, const SyntaxNode& callee, bool in_docstring,
                                             uint32_t offset) {
  std::optional<syntax::SyntaxToken> ident = syntax::ident_token(callee);
  if (!ident) return std::nullopt;
  std::string_view name = ident->text();
  FileResolveContext file(scope.model, scope.library, scope.context);
  // In a docstring the callee's range counts from the start of the code, not of the document, so
  // the name is resolved at the offset the caller gives.
  uint32_t at = in_docstring ? offset : callee.range().start;
  semantic::Resolution resolution = semantic::resolve_in_package(file.get(), name, at, false);
  switch (resolution.kind) {
    case semantic::ResolutionKind::Binding: return file_callee(scope, file.get(), resolution.binding, name);
    case semantic::ResolutionKind::ModuleGlobal: return package_callee(scope, resolution);
    case semantic::ResolutionKind::UsingExport:
    case semantic::ResolutionKind::BuiltinExport: return library_callee(scope, resolution);
    // Other resolutions lead to no function whose methods could be listed.
    default: return std::nullopt;
  }
}

std::string collapse_white_space(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  bool pending_space = false;
  for (char c : text) {
    bool space = c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
    if (space) {
      // A space is owed only after some text and written only before more of it, so both ends come
      // out trimmed: "  x ::\n Int " becomes "x :: Int".
      pending_space = !out.empty();
      continue;
    }
    if (pending_space) out.push_back(' ');
    pending_space = false;
    out.push_back(c);
  }
  return out;
}

// The answer from the Julia code block of a docstring under the cursor, or
// none when the cursor is in no such block: only the first docstring that
// holds the cursor is parsed.
std::optional<std::optional<SignatureHelp>> docstring_code_help(const CalleeScope& document, uint32_t offset) {
  std::optional<DocstringAtOffset> docstring = docstring_at_offset(document.model, offset);
  if (!docstring) return std::nullopt;
  std::optional<DocstringCode> code = docstring_code_at(*docstring);
  if (!code) return std::nullopt;
  // The cursor's place within the code, which the offsets of the parsed block are measured in.
  uint32_t at = code->block.offset;
  std::optional<SyntaxNode> call = enclosing_call_at(code->parse.root, at);
  std::optional<SyntaxNode> arg_list = call ? syntax::child_arg_list(*call) : std::nullopt;
  if (!arg_list) return std::optional<SignatureHelp>();
  ArgumentPosition position = argument_position_at(*arg_list, at);
  // The code's own definitions come first. Failing those, the name is looked up in the document as
  // seen from the start of the documented item; the argument position stays the one found in the
  // code.
  CalleeScope in_code{code->model, document.library, document.context, code->parse.root, true};
  std::optional<CalleeSignatures> callee = signature_help_for_call(in_code, *call, false, 0);
  if (!callee) callee = signature_help_for_call(document, *call, true, docstring->entry->target_start);
  if (!callee) return std::optional<SignatureHelp>();
  return signature_information(*callee, position);
}

}  // namespace

std::optional<SignatureHelp> signature_help_at(const CalleeScope& scope, uint32_t offset) {
  // Also returns when the inner value is empty: inside a code block, no answer is final.
  if (auto in_code = docstring_code_help(scope, offset)) return std::move(*in_code);
  std::optional<SyntaxNode> call = enclosing_call_at(scope.root, offset);
  std::optional<SyntaxNode> arg_list = call ? syntax::child_arg_list(*call) : std::nullopt;
  if (!arg_list) return std::nullopt;
  ArgumentPosition position = argument_position_at(*arg_list, offset);
  std::optional<CalleeSignatures> callee = signature_help_for_call(scope, *call, false, offset);
  if (!callee) return std::nullopt;
  return signature_information(*callee, position);
}

std::optional<SyntaxNode> enclosing_call_at(const SyntaxNode& root, uint32_t offset) {
  auto found = tree::token_at_offset(root, offset);
  // The left token is preferred, so a cursor just after ")" starts from that bracket and still
  // finds its call.
  const syntax::SyntaxToken& token = found.left ? found.left : found.right;
  if (!token) return std::nullopt;
  for (SyntaxNode node = token.parent(); node; node = node.parent()) {
    if (node.kind() != SyntaxKind::CALL_EXPR) continue;
    std::optional<SyntaxNode> arg_list = syntax::child_arg_list(node);
    // The callee is outside the argument list, so a cursor on it belongs to the call further out.
    // In `f(a, g(b))` offset 6, just before the "(" of g, gives f; offsets 7 to 9 give g.
    if (arg_list && arg_list->range().start < offset && offset <= arg_list->range().end) return node;
  }
  return std::nullopt;
}

ArgumentPosition argument_position_at(const SyntaxNode& arg_list, uint32_t offset) {
  uint32_t commas = 0;
  bool keyword_part = false;
  // Only direct children are looked at, so commas of nested calls do not count. A comma that
  // starts at the cursor is not yet passed: `f(a|, b)` gives 0, `f(a,| b)` gives 1.
  for (const syntax::SyntaxElement& child : arg_list.children_with_tokens()) {
    syntax::TextRange range = child.is_token() ? child.as_token().range() : child.as_node().range();
    if (range.start >= offset) break;
    SyntaxKind kind = child.kind();
    if (kind == SyntaxKind::COMMA) ++commas;
    if (kind == SyntaxKind::SEMICOLON || kind == SyntaxKind::PARAMETERS) keyword_part = true;
  }
  // A named keyword argument under the cursor outranks the counts, with or without a ";" before
  // it: `f(a, k = 1|)` gives the keyword k, not position 1. Both ends of its range count as
  // inside.
  for (const SyntaxNode& node : arg_list.descendants()) {
    if (node.kind() != SyntaxKind::KEYWORD_ARG) continue;
    if (node.range().start > offset || offset > node.range().end) continue;
    std::optional<SyntaxNode> name = syntax::child_name(node);
    std::optional<syntax::SyntaxToken> ident = name ? syntax::ident_token(*name) : std::nullopt;
    if (ident) return KeywordArgument{std::string(ident->text())};
    // The first keyword argument around the cursor decides; if it has no plain name, the result
    // falls back to the section or the comma count.
    break;
  }
  if (keyword_part) return KeywordSection{};
  return PositionalArgument{commas};
}

std::optional<CalleeSignatures> signature_help_for_call(const CalleeScope& scope, const SyntaxNode& call,
                                                        bool in_docstring, uint32_t offset) {
  std::optional<syntax::Expr> callee = syntax::child_expr(call);
  if (!callee) return std::nullopt;
  // Qualified reads are matched by document offsets, which the ranges of a call parsed from a
  // docstring's code do not share.
  if (!in_docstring) {
    if (std::optional<CalleeSignatures> dotted = dotted_callee(scope, callee->syntax())) return dotted;
  }
  // Any other callee, such as the call in `f(x)(y)`, has no name to look up.
  if (callee->syntax().kind() != SyntaxKind::NAME) return std::nullopt;
  return named_callee(scope, callee->syntax(), in_docstring, offset);
}

std::optional<CalleeSignatures> callee_from_summary(const semantic::ModuleSummary& module, std::string_view name) {
  for (const semantic::FunctionSummary& function : module.functions) {
    // The first match ends the search even if it has no signatures. The result then holds an empty
    // method list, for which `signature_information` gives no answer.
    if (function.name != name) continue;
    // Only the first methods are ever shown: the rest are not copied.
    size_t shown = std::min(function.signatures.size(), MOST_SIGNATURES);
    CalleeSignatures callee{
        function.name, {function.signatures.begin(), function.signatures.begin() + shown}, std::nullopt};
    if (function.doc) callee.docstring = function.doc->text;
    return callee;
  }
  return std::nullopt;
}

semantic::ParamSummary parameter_from_argument(const SyntaxNode& argument) {
  std::string written = collapse_white_space(argument.text());
  // `ys...` is a splat, so that the active signature sees it take any number
  // of arguments; its label is unchanged.
  bool splat = written.ends_with("...");
  // Three bytes for the dots: "ys..." becomes "ys". Type and default value are not split off but
  // stay in the written text.
  if (splat) written.resize(written.size() - 3);
  return semantic::ParamSummary{std::move(written), std::nullopt, std::nullopt, splat};
}

std::string_view parameter_match_name(std::string_view written) {
  size_t end = written.size();
  // A stop that does not occur gives `npos`, which never is the minimum. In `verbose = false` the
  // space at 7 comes before the "=" at 8, which leaves "verbose"; `x::Int=2` is cut at 1. The
  // result is a view into `written` and is valid only as long as that text.
  for (std::string_view stop : {"::", "=", "...", " "}) end = std::min(end, written.find(stop));
  return written.substr(0, end);
}

}  // namespace quelm::ide
