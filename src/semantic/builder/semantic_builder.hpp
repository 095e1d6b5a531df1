#pragma once
// The state of one model build and the primitives that both passes use. The
// declaration pass binds what a block declares before the visiting pass reads
// the block, so a name used before its definition later in the same block
// still resolves (`f() = g()` then `g() = 1`). The scoping rules of the
// language live here: lookup order and shadowing, where an assignment in a
// local scope lands, and `global` declarations.
//
// A builder belongs to one thread and lives for one build; only the tables of
// `model` survive it.

#include <cstdint>
#include <optional>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "semantic/builder/binding_index.hpp"
#include "semantic/builder/name_table.hpp"
#include "semantic/lookup.hpp"
#include "semantic/model.hpp"
#include "semantic/name.hpp"
#include "syntax/syntax_tree.hpp"

namespace quelm::semantic {

class WalkedNode;

using syntax::SyntaxNode;
using syntax::SyntaxToken;
using syntax::TextRange;

// A `@testset` call that waits until the bindings of its block are known.
struct DeferredCall {
  SyntaxNode call;
  ScopeId scope = 0;
};

struct SemanticBuilder {
  SemanticModel model;
  // Per scope id: the names that a `global` statement inside the scope declares.
  std::vector<std::vector<Name>> global_decls;
  std::vector<DeferredCall> deferred;
  // The ranges of the macro calls confirmed as the Test package's `@testset`,
  // as `start << 32 | end`; only ever asked for membership.
  std::unordered_set<uint64_t> testset_ranges;
  // Every binding of `model`, by scope and name; add_binding keeps it.
  BindingIndex index;
  // The names of the records: make each record's name through it.
  NameTable names;
  // Whether an import record of the module `Test` exists: only then can a
  // macro call be one of its macros, so most calls are passed by at once.
  bool imports_test = false;
  // How many `macro` bodies the visiting pass is inside: there the call's
  // `__source__` and `__module__` are bound without any text binding them.
  uint32_t macro_bodies = 0;
  // Inside the code of an `@eval` that stands in a local scope, which is
  // visited at the module's scope: the scope where its `$x` splices are read.
  std::optional<ScopeId> splice_scope;
};

inline uint64_t range_key(TextRange range) { return uint64_t(range.start) << 32 | range.end; }

// Whether the declaration pass confirmed the call with this range as a test set.
inline bool is_testset_call(const SemanticBuilder& builder, TextRange call_range) {
  return builder.testset_ranges.contains(range_key(call_range));
}

// ----- scopes and bindings

// Appends a scope without bindings or name; returns its id.
ScopeId push_scope(SemanticBuilder& builder, ScopeKind kind, std::optional<ScopeId> parent, uint32_t start,
                   uint32_t end);

// Appends a binding (unused) to the tables and to its scope's list; returns its id.
BindingId add_binding(SemanticBuilder& builder, std::string_view name, BindingKind kind, ScopeId scope, uint32_t start,
                      uint32_t end);

// The lookups of lookup.hpp, answered through the builder's index.
std::optional<BindingId> lookup_in_scope(const SemanticBuilder& builder, ScopeId scope, std::string_view name);
std::optional<BindingId> lookup_visible(const SemanticBuilder& builder, std::string_view name, ScopeId scope,
                                        bool macro_only);
std::optional<BindingId> lookup_import(const SemanticBuilder& builder, std::string_view name, ScopeId scope);
inline ScopeId enclosing_global_scope(const SemanticBuilder& builder, ScopeId scope) {
  return enclosing_global_scope(builder.model, scope);
}

// False when no binding of the build can be the macro `name`: a Macro
// named `m` or an Import named `@m`.
bool may_bind_macro(const SemanticBuilder& builder, std::string_view name);

// Marks the visible import of this name used, when there is one.
void use_import(SemanticBuilder& builder, std::string_view name, ScopeId scope);

// Where an assignment to a name lands: an existing binding, or a new one of
// `kind` (Global or Local) in `scope`.
struct OwningScope {
  std::optional<BindingId> existing;
  BindingKind kind = BindingKind::Global;
  ScopeId scope = 0;
};
OwningScope owning_scope(const SemanticBuilder& builder, std::string_view name, ScopeId scope);

// Declares the token's text where owning_scope says, unless it is "_" or
// already bound there. Without a kind the binding takes owning_scope's.
void declare_name(SemanticBuilder& builder, const SyntaxToken& token, ScopeId scope,
                  std::optional<BindingKind> kind = std::nullopt);
// The same for an identifier given as its text and range.
void declare_name(SemanticBuilder& builder, std::string_view text, TextRange range, ScopeId scope,
                  std::optional<BindingKind> kind = std::nullopt);

// Binds an assignment target like declare_name and records the write, unless
// the occurrence is the binding's own declaration. ReadWrite marks it used.
void assign_name(SemanticBuilder& builder, const SyntaxToken& token, ScopeId scope, ReferenceAccess access);
void assign_name(SemanticBuilder& builder, std::string_view text, TextRange range, ScopeId scope,
                 ReferenceAccess access);

// Records one name of an `export` or `public` statement, resolved and marked
// used. A name with "@" is looked up as a macro.
void record_export(SemanticBuilder& builder, std::string_view name, uint32_t start, uint32_t end, ScopeId scope,
                   bool is_public);

// ----- the declaration pass

// declare_node on each child node.
void declare_children(SemanticBuilder& builder, const SyntaxNode& node, ScopeId scope);
void declare_children(SemanticBuilder& builder, const WalkedNode& node, ScopeId scope);
// The bindings and imports one node declares into `scope`; constructs with a
// scope of their own are left for the visiting pass.
void declare_node(SemanticBuilder& builder, const SyntaxNode& node, ScopeId scope);
// One child of a macro call: a keyword-style argument `name = value` declares
// only what its value declares.
void declare_macro_child(SemanticBuilder& builder, const SyntaxNode& node, ScopeId scope);
void declare_macro_child(SemanticBuilder& builder, const WalkedNode& node, ScopeId scope);
// Settles the deferred `@testset` calls: each becomes a test set or an
// ordinary macro call once nothing changes what its name refers to.
void drain_deferred(SemanticBuilder& builder);

// Marks used what a relative `using`/`import` reads: `using ..Dates` in a
// sub-module reads the parent module's `Dates`. Run once every module of the
// file is declared.
void use_relative_imports(SemanticBuilder& builder);

// ----- the visiting pass

// Visits each child element of `node` in `scope`.
void visit_children(SemanticBuilder& builder, const SyntaxNode& node, ScopeId scope);
void visit_children(SemanticBuilder& builder, const WalkedNode& node, ScopeId scope);

}  // namespace quelm::semantic
