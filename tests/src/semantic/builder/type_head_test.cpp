// Type heads are bound by declare_type_head once the type body's scope is
// pushed; until type definitions are visited as a whole, the heads are
// driven here directly, after the declaration pass over the snippet.

#include <string>

#include <gtest/gtest.h>

#include "semantic/builder/binding_introduction.hpp"
#include "semantic/model_dump.hpp"
#include "syntax/accessors.hpp"
#include "syntax/parse.hpp"

namespace quelm::semantic {
namespace {

// The bindings and references after binding the head of the snippet's one
// type definition in a TypeBody scope 1.
std::string bound_head(std::string_view source) {
  SyntaxNode root = syntax::parse_source(source).root;
  SemanticBuilder builder;
  push_scope(builder, ScopeKind::Root, std::nullopt, 0, static_cast<uint32_t>(source.size()));
  declare_children(builder, root, 0);
  SyntaxNode definition = root.first_child();
  std::optional<SyntaxNode> signature = syntax::child_signature(definition);
  if (!signature) return "no signature";
  TextRange range = definition.range();
  ScopeId body = push_scope(builder, ScopeKind::TypeBody, 0, range.start, range.end);
  declare_type_head(builder, signature->first_child(), 0, body);
  std::string text;
  for (BindingId id = 0; id < builder.model.bindings.size(); ++id) text += binding_line(builder.model, id) + "\n";
  for (const Reference& reference : builder.model.references) text += reference_line(reference) + "\n";
  return text;
}

TEST(TypeHead, BindsTheNameOutsideAndTheParametersInside) {
  struct Case {
    const char* source;
    const char* expected;
  };
  const Case cases[] = {
      {"struct P{T <: Real} <: AbstractP end",
       "binding 0 P Type scope 0 7..8 unused\n"
       "binding 1 T TypeParameter scope 1 9..10 unused\n"
       "ref Real 14..18 scope 1 Read -> -\n"
       "ref AbstractP 23..32 scope 1 Read -> -\n"},
      {"abstract type A{T} end",
       "binding 0 A Type scope 0 14..15 unused\n"
       "binding 1 T TypeParameter scope 1 16..17 unused\n"},
      // A later parameter's bound reads an earlier parameter.
      {"struct Q{S, T >: S} end",
       "binding 0 Q Type scope 0 7..8 unused\n"
       "binding 1 S TypeParameter scope 1 9..10 used\n"
       "binding 2 T TypeParameter scope 1 12..13 unused\n"
       "ref S 17..18 scope 1 Read -> 1\n"},
      {"primitive type B <: Integer 8 end",
       "binding 0 B Type scope 0 15..16 unused\n"
       "ref Integer 20..27 scope 1 Read -> -\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.source);
    EXPECT_EQ(bound_head(c.source), c.expected);
  }
}

}  // namespace
}  // namespace quelm::semantic
