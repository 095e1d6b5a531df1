// Which statement becomes which record of a summary.

#include "semantic/summary/summary_walker.hpp"

#include <vector>

#include "semantic/dynamic_code.hpp"
#include "semantic/summarize.hpp"
#include "semantic/summary/definitions.hpp"
#include "semantic/summary/evaluated_names.hpp"
#include "semantic/summary/module_statements.hpp"
#include "semantic/syntax_readers.hpp"
#include "syntax/accessors.hpp"

namespace quelm::semantic::summary {
namespace {

using syntax::SyntaxKind;

void summarize_statements(SummaryContext& context, ModuleBuilder& module, const SyntaxNode& block, bool top_level) {
  for (const SyntaxNode& child : block.children()) summarize_statement(context, module, child, std::nullopt, top_level);
}

// `@static if VERSION > v"1.0"; include("b.jl"); else ...; end`: which branch
// the macro keeps is decided when the package loads, so every branch's
// includes and definitions count.
void summarize_branches(SummaryContext& context, ModuleBuilder& module, const SyntaxNode& node, bool top_level) {
  for (const SyntaxNode& child : node.children()) {
    switch (child.kind()) {
      case SyntaxKind::BLOCK: summarize_statements(context, module, child, top_level); break;
      case SyntaxKind::ELSEIF_CLAUSE:
      case SyntaxKind::ELSE_CLAUSE: summarize_branches(context, module, child, top_level); break;
      default: break;
    }
  }
}

// The blocks that run where they stand, in the module's scope for an
// include: `if`, `begin`, `let`, `try`, and loops.
bool runs_in_place(SyntaxKind kind) {
  switch (kind) {
    case SyntaxKind::IF_EXPR:
    case SyntaxKind::ELSEIF_CLAUSE:
    case SyntaxKind::ELSE_CLAUSE:
    case SyntaxKind::BLOCK:
    case SyntaxKind::BEGIN_EXPR:
    case SyntaxKind::LET_EXPR:
    case SyntaxKind::TRY_EXPR:
    case SyntaxKind::CATCH_CLAUSE:
    case SyntaxKind::FINALLY_CLAUSE:
    case SyntaxKind::WHILE_EXPR:
    case SyntaxKind::FOR_EXPR: return true;
    default: return false;
  }
}

// `if generating_output() include("precompile.jl") end`, `let include("b.jl")
// end`: an include in a block runs its file in the module, as at the top.
// The block's own definitions stay out (a `let` keeps them local). An
// explicit stack: blocks may nest deeper than the thread's stack allows.
void follow_block_includes(SummaryContext& context, ModuleBuilder& module, const SyntaxNode& block, bool top_level) {
  std::vector<SyntaxNode> pending{block};
  while (!pending.empty()) {
    SyntaxNode node = std::move(pending.back());
    pending.pop_back();
    std::vector<SyntaxNode> inner;
    for (const SyntaxNode& child : node.children()) {
      if (child.kind() == SyntaxKind::CALL_EXPR)
        summarize_include_call(context, module, child, top_level);
      else if (runs_in_place(child.kind()))
        inner.push_back(child);
    }
    // In source order: the last pushed is taken first.
    pending.insert(pending.end(), inner.rbegin(), inner.rend());
  }
}

void summarize_macro_call(SummaryContext& context, ModuleBuilder& module, const SyntaxNode& call,
                          const std::optional<SummaryDocstring>& doc, bool top_level) {
  std::optional<SyntaxToken> name;
  if (std::optional<SyntaxNode> macro_name = syntax::child_macro_name(call)) name = macro_name_ident(*macro_name);
  std::string_view text = name ? name->text() : std::string_view();
  // Documented items are taken apart before a statement reaches here.
  if (text == "doc") return;
  std::vector<SyntaxNode> arguments = syntax::macro_call_arguments(call);
  if (text == "enum") {
    if (!context.dispatch_only) summarize_enum(context, module.summary, call, doc);
    return;
  }
  if (text == "compat" && !context.dispatch_only && summarize_compat_public(context, module.summary, call)) return;
  if (text == "kwdef") {
    if (!arguments.empty()) summarize_statement(context, module, arguments.front(), doc, top_level);
    return;
  }
  // `@inline f(x) = x` and `@noinline @propagate_inbounds function g() end`
  // define what they wrap; `@require M="..." include("glue.jl")` includes.
  for (const SyntaxNode& argument : arguments) {
    switch (argument.kind()) {
      case SyntaxKind::IF_EXPR: summarize_branches(context, module, argument, top_level); break;
      case SyntaxKind::CALL_EXPR:
      case SyntaxKind::ASSIGNMENT_EXPR:
      case SyntaxKind::FUNCTION_DEF:
      case SyntaxKind::MACRO_DEF:
      case SyntaxKind::STRUCT_DEF:
      case SyntaxKind::ABSTRACT_DEF:
      case SyntaxKind::PRIMITIVE_DEF:
      case SyntaxKind::MODULE_DEF:
      case SyntaxKind::CONST_STMT:
      case SyntaxKind::MACRO_CALL: summarize_statement(context, module, argument, doc, top_level); break;
      default: break;
    }
  }
}

// The statements of a typegroup or module body, each with no docstring.
void summarize_body(SummaryContext& context, ModuleBuilder& module, const SyntaxNode& definition, bool top_level) {
  if (std::optional<SyntaxNode> block = syntax::child_block(definition))
    summarize_statements(context, module, *block, top_level);
}

void summarize_module(SummaryContext& context, ModuleBuilder& module, const SyntaxNode& node,
                      std::optional<SummaryDocstring> doc, bool top_level) {
  std::optional<SyntaxNode> head = signature_head(node);
  std::optional<SyntaxNode> name_node = head ? leftmost_name(*head) : std::nullopt;
  std::optional<std::string> name = name_node ? identifier_text(*name_node) : std::nullopt;
  if (!name) return;
  bool is_bare = has_child_token(node, SyntaxKind::BAREMODULE_KW);
  // `module Foo` at the top of package Foo is the package's root module.
  if (top_level && context.walk && !context.walk->root_adopted && *name == module.summary.name) {
    context.walk->root_adopted = true;
    module.summary.is_bare = is_bare;
    module.summary.location = location_of(context, name_node->range());
    module.summary.doc = std::move(doc);
    summarize_body(context, module, node, false);
    return;
  }
  ModuleSummary submodule;
  submodule.name = *name;
  submodule.is_bare = is_bare;
  submodule.location = location_of(context, name_node->range());
  submodule.doc = std::move(doc);
  {
    ModuleBuilder inner(submodule);
    context.module_path.push_back(std::move(*name));
    summarize_body(context, inner, node, false);
    context.module_path.pop_back();
  }
  module.summary.submodules.push_back(std::move(submodule));
}

// The statements a walk for dispatch looks at: those that define methods
// or hold statements that may.
bool may_hold_methods(SyntaxKind kind) {
  switch (kind) {
    case SyntaxKind::ASSIGNMENT_EXPR:
    case SyntaxKind::FUNCTION_DEF:
    case SyntaxKind::STRUCT_DEF:
    case SyntaxKind::ABSTRACT_DEF:
    case SyntaxKind::PRIMITIVE_DEF:
    case SyntaxKind::TYPEGROUP_DEF:
    case SyntaxKind::MODULE_DEF:
    case SyntaxKind::MACRO_CALL: return true;
    default: return false;
  }
}

// Whether the statement, outside the modules it defines, calls `eval` or
// includes a computed path. One preorder walk of the green tree with its
// own stack (a statement may nest deeper than the thread's stack allows); a
// node gets a handle only when its green node may show such code, which
// few do.
bool shows_dynamic_code(const SyntaxNode& statement) {
  struct Frame {
    const tree::GreenNode* green;
    uint32_t next;
  };
  const tree::RawKind module_kind = syntax::raw_kind(SyntaxKind::MODULE_DEF);
  if (statement.green().kind == module_kind) return false;
  std::vector<Frame> path{{&statement.green(), 0}};
  DynamicCodeFlags flags;
  auto shows = [&](const tree::GreenNode& green) {
    if (!may_show_dynamic_code(green)) return false;
    SyntaxNode node = statement;
    for (size_t depth = 0; depth + 1 < path.size(); ++depth) node = node.child_or_token(path[depth].next - 1).as_node();
    scan_dynamic_code(flags, node);
    return flags.uses_eval || flags.has_dynamic_include;
  };
  if (shows(statement.green())) return true;
  while (!path.empty()) {
    Frame& top = path.back();
    if (top.next == top.green->child_count()) {
      path.pop_back();
      continue;
    }
    const tree::GreenNode* child = top.green->child_node(top.next++);
    if (!child || child->kind == module_kind) continue;
    path.push_back({child, 0});
    if (shows(*child)) return true;
  }
  return false;
}

}  // namespace

void summarize_statement(SummaryContext& context, ModuleBuilder& module, const SyntaxNode& node,
                         std::optional<SummaryDocstring> doc, bool top_level) {
  DocumentedItem item = documented_item(context, node);
  if (item.node != node) {
    summarize_statement(context, module, item.node, std::move(item.doc), top_level);
    return;
  }
  SyntaxKind kind = node.kind();
  if (context.dispatch_only && !may_hold_methods(kind)) return;
  if (!context.dispatch_only && !module.summary.computed_names && evaluates_names(node))
    module.summary.computed_names = true;
  if (!context.dispatch_only && !module.summary.runs_dynamic_code && shows_dynamic_code(node))
    module.summary.runs_dynamic_code = true;
  switch (kind) {
    case SyntaxKind::CALL_EXPR:
      if (context.files) summarize_include_call(context, module, node, top_level);
      return;
    case SyntaxKind::IF_EXPR:
    case SyntaxKind::BEGIN_EXPR:
    case SyntaxKind::LET_EXPR:
    case SyntaxKind::TRY_EXPR:
    case SyntaxKind::WHILE_EXPR:
    case SyntaxKind::FOR_EXPR:
      if (context.files) follow_block_includes(context, module, node, top_level);
      return;
    case SyntaxKind::ASSIGNMENT_EXPR:
      if (is_short_function_def(node)) summarize_method(context, module, node.first_child(), std::move(doc));
      return;
    case SyntaxKind::FUNCTION_DEF:
      if (std::optional<SyntaxNode> head = signature_head(node)) {
        summarize_method(context, module, *head, std::move(doc));
      }
      return;
    case SyntaxKind::MACRO_DEF: summarize_macro_definition(context, module, node, std::move(doc)); return;
    case SyntaxKind::STRUCT_DEF:
    case SyntaxKind::ABSTRACT_DEF:
    case SyntaxKind::PRIMITIVE_DEF: summarize_type(context, module, node, std::move(doc)); return;
    case SyntaxKind::TYPEGROUP_DEF: summarize_body(context, module, node, top_level); return;
    case SyntaxKind::MODULE_DEF: summarize_module(context, module, node, std::move(doc), top_level); return;
    case SyntaxKind::CONST_STMT: summarize_constants(context, module.summary, node, std::move(doc)); return;
    case SyntaxKind::IMPORT_STMT:
    case SyntaxKind::USING_STMT: summarize_imports(context, module.summary, node); return;
    case SyntaxKind::EXPORT_STMT:
    case SyntaxKind::PUBLIC_STMT: summarize_exports(context, module.summary, node); return;
    case SyntaxKind::MACRO_CALL: summarize_macro_call(context, module, node, doc, top_level); return;
    default: return;
  }
}

}  // namespace quelm::semantic::summary
