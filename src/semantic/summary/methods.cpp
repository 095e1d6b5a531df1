// Methods and macros: one signature per definition, methods joined to their
// function by name and qualifier.

#include "semantic/summarize.hpp"
#include "semantic/summary/definitions.hpp"
#include "semantic/summary/summary_walker.hpp"
#include "semantic/syntax_readers.hpp"

namespace quelm::semantic::summary {

// The index key of (name, qualifier): every part with its length in front,
// so that `a.bc` and `ab.c` differ, and a marker that tells an absent
// qualifier from an empty one.
std::string function_key(const std::string& name, const std::optional<std::vector<std::string>>& qualifier) {
  std::string key;
  auto append = [&key](std::string_view part) {
    key += std::to_string(part.size());
    key += ':';
    key += part;
  };
  append(name);
  if (qualifier) {
    key += 'q';
    for (const std::string& segment : *qualifier) append(segment);
  }
  return key;
}

namespace {

using syntax::SyntaxKind;

// `F{T}(x)` gives [T]; `f(x)` nothing.
std::vector<TypeExpr> callee_curly_params(const SyntaxNode& call) {
  for (const auto& element : call.children_with_tokens()) {
    if (element.is_token() && syntax::is_trivia(element.as_token().kind())) continue;
    if (element.is_node() && element.as_node().kind() == SyntaxKind::CURLY_EXPR) {
      return curly_type_args(element.as_node());
    }
    break;
  }
  return {};
}

// The parts of a method that its head's name and location leave: `where`
// variables and, of a call, its parameters and the type arguments of its
// name; all but the dispatch parts only in a full walk.
void read_signature(const SummaryContext& context, const SplitSignature& split, MethodSignature& method) {
  for (const SyntaxNode& clause : split.where_clauses) where_type_params(clause, method.where_params);
  if (!context.dispatch_only && split.return_type) method.return_type = type_expr(*split.return_type);
  const SyntaxNode& core = *split.core;
  if (core.kind() != SyntaxKind::CALL_EXPR) return;
  if (context.dispatch_only) {
    method.params = dispatch_params(core);
  } else {
    MethodParams params = method_params(core);
    method.params = std::move(params.positional);
    method.kwparams = std::move(params.keyword);
  }
  method.curly_params = callee_curly_params(core);
}

// Joins the method to its function. A walk for dispatch reads a method's
// signature only once its function has a second one: a lone method
// replaces nothing.
void add_method(const SummaryContext& context, ModuleBuilder& module, DefinitionName name, MethodSignature method,
                const SyntaxNode& head, const SplitSignature& split) {
  std::vector<FunctionSummary>& functions = module.summary.functions;
  auto [entry, inserted] = module.function_index.try_emplace(function_key(name.name, name.qualifier),
                                                             static_cast<uint32_t>(functions.size()));
  uint32_t index = entry->second;
  if (inserted) {
    functions.push_back({std::move(name.name), std::move(name.qualifier), {}, method.doc});
    if (context.dispatch_only) {
      module.unread_heads.push_back(head);
    } else {
      read_signature(context, split, method);
    }
  } else {
    if (!functions[index].doc) functions[index].doc = method.doc;
    if (context.dispatch_only && module.unread_heads[index]) {
      read_signature(context, split_signature(module.unread_heads[index]), functions[index].signatures.front());
      module.unread_heads[index] = SyntaxNode();
    }
    read_signature(context, split, method);
  }
  functions[index].signatures.push_back(std::move(method));
}

}  // namespace

void summarize_method(const SummaryContext& context, ModuleBuilder& module, const SyntaxNode& head,
                      std::optional<SummaryDocstring> doc) {
  SplitSignature split = split_signature(head);
  if (!split.core) return;
  MethodSignature method;
  std::optional<DefinitionName> name;
  const SyntaxNode& core = *split.core;
  if (core.kind() == SyntaxKind::CALL_EXPR) {
    name = definition_name_path(core);
    if (!name) return;
    method.has_arguments = true;
  } else if (core.kind() == SyntaxKind::NAME || core.kind() == SyntaxKind::NONSTANDARD_IDENTIFIER) {
    std::optional<std::string> text = identifier_text(core);
    if (!text) return;
    name = DefinitionName{std::move(*text), std::nullopt, core.range().start, core.range().end};
  } else {
    return;
  }
  method.doc = std::move(doc);
  method.location = location_of(context, {name->start, name->end});
  add_method(context, module, std::move(*name), std::move(method), head, split);
}

void summarize_macro_definition(const SummaryContext& context, ModuleBuilder& module, const SyntaxNode& definition,
                                std::optional<SummaryDocstring> doc) {
  std::optional<SyntaxNode> head = signature_head(definition);
  if (!head || head->kind() != SyntaxKind::CALL_EXPR) return;
  std::optional<DefinitionName> name = definition_name_path(*head);
  if (!name) return;
  module.summary.macros.push_back({"@" + name->name, method_params(*head).positional, std::move(doc),
                                   location_of(context, {name->start, name->end})});
}

}  // namespace quelm::semantic::summary
