// Macro calls: the macro's name, the arguments and the scoped bodies of test
// sets.

#include "semantic/builder/visit_macros.hpp"

#include <string>
#include <vector>

#include "semantic/builder/visit.hpp"
#include "semantic/syntax_readers.hpp"

namespace quelm::semantic {

using syntax::SyntaxKind;

namespace {

// The segments of a macro name, as written: `@m` has one, `@A.B.m`,
// `A.@m` and `A.B.@m` have several. The first segment always comes from an
// identifier token, the one that becomes a reference; the texts are gathered
// only for a qualified name, so the plain `@m` allocates nothing.
struct MacroNameSegments {
  std::optional<SyntaxToken> first;
  std::vector<Name> qualified;
  uint32_t count = 0;

  void add(std::string_view text) {
    if (count++ == 1) qualified.emplace_back(first->text());
    if (count > 1) qualified.emplace_back(text);
  }
  void add(const SyntaxToken& token) {
    if (count == 0) first = token;
    add(token.text());
  }
};

MacroNameSegments macro_name_segments(const SyntaxNode& macro_name) {
  MacroNameSegments segments;
  for (const SyntaxElement& child : macro_name.children_with_tokens()) {
    if (child.is_token()) {
      if (child.kind() == SyntaxKind::IDENT) segments.add(child.as_token());
      continue;
    }
    const SyntaxNode& node = child.as_node();
    if (node.kind() == SyntaxKind::NAME) {
      if (std::optional<SyntaxToken> identifier = name_token(node)) segments.add(*identifier);
    } else if (std::optional<DottedNamePath> path = dotted_name_path(node)) {
      // `A.B.@m`: the module path before the `@` is a dotted name.
      std::optional<SyntaxToken> head = name_token(path->head);
      segments.add(*head);
      for (size_t i = 1; i < path->segments.size(); ++i) segments.add(path->segments[i].view());
    }
  }
  return segments;
}

// `@m`: a macro reference, recorded also when nothing resolves it.
void record_macro_reference(SemanticBuilder& builder, const SyntaxToken& token, ScopeId scope) {
  std::string_view text = token.text();
  std::optional<BindingId> binding = lookup_visible(builder, text, scope, true);
  if (binding) builder.model.bindings[*binding].used = true;
  TextRange range = token.range();
  builder.model.references.push_back({binding, Name(text), range.start, range.end, scope, true, ReferenceAccess::Read});
}

}  // namespace

void visit_macro_name(SemanticBuilder& builder, const SyntaxNode& macro_name, ScopeId scope) {
  MacroNameSegments segments = macro_name_segments(macro_name);
  if (segments.count == 0) return;
  if (segments.count == 1) {
    record_macro_reference(builder, *segments.first, scope);
    return;
  }
  // `@Base.show` reads the module `Base` and records the path `Base.@show`.
  record_read(builder, *segments.first, scope);
  std::string last = "@";
  last += segments.qualified.back().view();
  segments.qualified.back() = Name(last);
  TextRange range = macro_name.range();
  builder.model.qualified_reads.push_back({std::move(segments.qualified), range.start, range.end, scope, true});
}

}  // namespace quelm::semantic
