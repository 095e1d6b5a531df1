/*
 * Turns a token or a proposed name into a yes or no about what it means, by pairing the syntax
 * tree with the semantic model. Questions about an existing token go through plain_reference and
 * then resolve_reference, and the kind of the resolution decides the answer. A name that is not in
 * the source yet has no reference, so fix_name_is_base resolves it by text at a given position
 * instead. The functions keep no state of their own; the LintContext supplies the model, the
 * resolve context and the ranges of dynamic code.
 */
#include "linter/rules/name_tests.hpp"

#include "linter/rules/call_arguments.hpp"
#include "linter/rules/call_patterns.hpp"
#include "semantic/resolution.hpp"
#include "syntax/accessors.hpp"
#include "syntax/kinds.hpp"
#include "syntax/typed_tree.hpp"

namespace quelm::linter::rules {

namespace {

using semantic::ResolutionKind;
using syntax::SyntaxKind;

// The reference recorded at exactly the token, when it is a plain name read
// outside macro calls and quotes: only then does resolving it say what the
// code means.
const semantic::Reference* plain_reference(const LintContext& context, const syntax::SyntaxToken& token) {
  if (token.kind() != SyntaxKind::IDENT) return nullptr;
  // Besides ending the lookup early, this guards resolve_reference, which dereferences the resolve
  // context without a test of its own.
  if (context.resolve_context() == nullptr) return nullptr;
  syntax::TextRange range = token.range();
  const semantic::Reference* reference = reference_at_range(context, range.start, range.end);
  if (reference == nullptr || reference->is_macro) return nullptr;
  if (range_lists_cover(context.dynamic_code(), range.start, range.end)) return nullptr;
  return reference;
}

// Call this only with a reference that plain_reference returned, since that is what proves the
// resolve context is not null.
semantic::Resolution resolve_reference(const LintContext& context, const semantic::Reference& reference) {
  return semantic::resolve_name_in_hosts(*context.resolve_context(), reference.name.view(), reference.start, false);
}

}  // namespace

bool calls_base_function(const LintContext& context, const syntax::SyntaxNode& call) {
  std::optional<syntax::Expr> callee = syntax::child_expr(call);
  if (!callee || !callee->is<syntax::Name>()) return false;
  std::optional<syntax::SyntaxToken> ident = syntax::ident_token(callee->syntax());
  return ident && resolves_to_base(context, *ident);
}

bool resolves_to_base(const LintContext& context, const syntax::SyntaxToken& token) {
  if (token.kind() != SyntaxKind::IDENT || !context.names_complete()) return false;
  const semantic::Reference* reference = plain_reference(context, token);
  return reference != nullptr && resolve_reference(context, *reference).kind == ResolutionKind::BuiltinExport;
}

std::optional<std::string_view> lookup_base_export(const LintContext& context, std::string_view name) {
  const semantic::ResolveContext* resolve = context.resolve_context();
  if (resolve == nullptr) return std::nullopt;
  // The lookup is by name alone and takes no position, so a binding of the file that hides the
  // export does not change the answer.
  auto found = semantic::resolve_in_base_or_core(resolve->library, name);
  if (!found) return std::nullopt;
  // Both results view string literals, so they stay valid after `found` is gone. A module other
  // than `Base` is reported as `Core`.
  return found->first == "Base" ? std::string_view("Base") : std::string_view("Core");
}

bool resolves_to_own_binding(const LintContext& context, const syntax::SyntaxToken& token) {
  const semantic::Reference* reference = plain_reference(context, token);
  if (reference == nullptr) return false;
  semantic::Resolution resolution = resolve_reference(context, *reference);
  if (resolution.kind != ResolutionKind::Binding) return false;
  const std::vector<semantic::Binding>& bindings = context.model().bindings;
  // The binding number is checked against the model's list before it is used as an index; one out
  // of range answers no.
  return resolution.binding < bindings.size() && bindings[resolution.binding].kind != semantic::BindingKind::Import;
}

const semantic::Reference* reference_at_range(const LintContext& context, uint32_t start, uint32_t end) {
  std::optional<uint32_t> index = context.reference_at(start, end);
  // The pointer leads into the model's own references, so it must not be kept longer than the
  // model.
  return index ? &context.model().references[*index] : nullptr;
}

// A fix introduces function names; "@show" would be looked up as the macro.
bool fix_name_is_base(const LintContext& context, std::string_view name, const syntax::SyntaxNode& replaced) {
  // The empty test must come first, because front() on an empty view is undefined.
  if (name.empty() || name.front() == '@' || !context.names_complete()) return false;
  if (inside_method_of(replaced, name)) return false;
  const semantic::ResolveContext* resolve = context.resolve_context();
  if (resolve == nullptr) return false;
  // The position decides which scopes are seen: the name is resolved where the replaced node
  // starts, as if it were already written there.
  return semantic::resolve_name_in_hosts(*resolve, name, replaced.range().start, false).kind ==
         ResolutionKind::BuiltinExport;
}

}  // namespace quelm::linter::rules
