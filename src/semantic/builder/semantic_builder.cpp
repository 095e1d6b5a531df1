#include "semantic/builder/semantic_builder.hpp"

#include <algorithm>
#include <cstring>
#include <utility>

#include "common/invariant.hpp"

namespace quelm::semantic {

ScopeId push_scope(SemanticBuilder& builder, ScopeKind kind, std::optional<ScopeId> parent, uint32_t start,
                   uint32_t end) {
  std::vector<Scope>& scopes = builder.model.scopes;
  require(!parent || *parent < scopes.size(), "a new scope's parent exists");
  ScopeId id = ScopeId(scopes.size());
  scopes.push_back(
      Scope{.bindings = {}, .parent = parent, .name = std::nullopt, .start = start, .end = end, .kind = kind});
  builder.global_decls.emplace_back();
  return id;
}

namespace {

// Scopes of up to this many bindings are scanned, which costs less than a
// probe of the index; larger ones are indexed once they grow past it.
constexpr size_t SMALL_SCOPE = 8;

// A name to look up, hashed once for the bound-name filter and the index. A
// short one is compared as a name, which is one comparison of words.
struct LookupName {
  explicit LookupName(std::string_view name) : text(name), hash(hash_name(name)) {
    if (name.size() <= Name::INLINE_CAPACITY) short_name = Name(name);
  }
  bool names(const Binding& binding) const { return short_name ? binding.name == *short_name : binding.name == text; }

  std::string_view text;
  uint32_t hash;
  std::optional<Name> short_name;
};

// The newest binding of `scope` that `matches` takes, from its list.
template <class Match>
std::optional<BindingId> scan_scope(const SemanticBuilder& builder, ScopeId scope, Match matches) {
  const std::vector<BindingId>& ids = builder.model.scopes[scope].bindings;
  for (auto id = ids.rbegin(); id != ids.rend(); ++id)
    if (matches(builder.model.bindings[*id])) return *id;
  return std::nullopt;
}

std::optional<BindingId> newest_named(const SemanticBuilder& builder, ScopeId scope, const LookupName& name) {
  if (builder.model.scopes[scope].bindings.size() <= SMALL_SCOPE)
    return scan_scope(builder, scope, [&](const Binding& binding) { return name.names(binding); });
  return builder.index.newest(builder.model.bindings, scope, name.text, name.hash);
}

// The newest binding on the chain from `scope`, which ends after its first
// global scope, that `newest_in(scope)` finds.
template <class NewestIn>
std::optional<BindingId> newest_on_chain(const SemanticBuilder& builder, ScopeId scope, NewestIn newest_in) {
  const std::vector<Scope>& scopes = builder.model.scopes;
  for (std::optional<ScopeId> current = scope; current; current = scopes[*current].parent) {
    if (std::optional<BindingId> found = newest_in(*current)) return found;
    if (is_global_scope(scopes[*current].kind)) break;
  }
  return std::nullopt;
}

}  // namespace

BindingId add_binding(SemanticBuilder& builder, std::string_view name, BindingKind kind, ScopeId scope, uint32_t start,
                      uint32_t end) {
  require(scope < builder.model.scopes.size(), "a binding's scope exists");
  BindingId id = BindingId(builder.model.bindings.size());
  builder.model.bindings.push_back(Binding{
      .start = start, .end = end, .name = builder.names.name(name), .scope = scope, .kind = kind, .used = false});
  builder.index.note_bound(hash_name(name));
  std::vector<BindingId>& ids = builder.model.scopes[scope].bindings;
  ids.push_back(id);
  if (ids.size() == SMALL_SCOPE + 1) {
    for (BindingId each : ids) builder.index.add(builder.model.bindings, each);
  } else if (ids.size() > SMALL_SCOPE) {
    builder.index.add(builder.model.bindings, id);
  }
  return id;
}

std::optional<BindingId> lookup_in_scope(const SemanticBuilder& builder, ScopeId scope, std::string_view name) {
  LookupName key(name);
  if (!builder.index.may_be_bound(key.hash)) return std::nullopt;
  return newest_named(builder, scope, key);
}

std::optional<BindingId> lookup_visible(const SemanticBuilder& builder, std::string_view name, ScopeId scope,
                                        bool macro_only) {
  // Macro names are looked up under two spellings, `m` and `@m`: the scan,
  // once the filter says that the file may bind either.
  if (macro_only) {
    if (!may_bind_macro(builder, name)) return std::nullopt;
    return lookup_visible(builder.model, name, scope, true);
  }
  LookupName key(name);
  if (!builder.index.may_be_bound(key.hash)) return std::nullopt;
  return newest_on_chain(builder, scope, [&](ScopeId current) { return newest_named(builder, current, key); });
}

// Most macros a file calls (`@test`, `@inbounds`) it never binds.
bool may_bind_macro(const SemanticBuilder& builder, std::string_view name) {
  if (builder.index.may_be_bound(hash_name(name))) return true;
  char spelled[64];
  if (name.size() >= sizeof(spelled)) return true;
  spelled[0] = '@';
  std::memcpy(spelled + 1, name.data(), name.size());
  return builder.index.may_be_bound(hash_name({spelled, name.size() + 1}));
}

// A scope whose newest binding of the name is no import may still hold an
// older import of it: only then is the scope's list scanned.
std::optional<BindingId> lookup_import(const SemanticBuilder& builder, std::string_view name, ScopeId scope) {
  auto is_import = [&](const Binding& binding) { return binding.kind == BindingKind::Import && binding.name == name; };
  LookupName key(name);
  if (!builder.index.may_be_bound(key.hash)) return std::nullopt;
  return newest_on_chain(builder, scope, [&](ScopeId current) -> std::optional<BindingId> {
    std::optional<BindingId> newest = newest_named(builder, current, key);
    if (!newest || builder.model.bindings[*newest].kind == BindingKind::Import) return newest;
    return scan_scope(builder, current, is_import);
  });
}

void use_import(SemanticBuilder& builder, std::string_view name, ScopeId scope) {
  if (std::optional<BindingId> found = lookup_import(builder, name, scope)) builder.model.bindings[*found].used = true;
}

namespace {

bool declared_global_in(const SemanticBuilder& builder, ScopeId scope, std::string_view name) {
  const std::vector<Name>& names = builder.global_decls[scope];
  return std::ranges::any_of(names, [name](const Name& declared) { return declared == name; });
}

OwningScope in_global_scope(const SemanticBuilder& builder, ScopeId global, std::string_view name) {
  if (std::optional<BindingId> found = lookup_in_scope(builder, global, name)) return {.existing = found};
  return {.existing = std::nullopt, .kind = BindingKind::Global, .scope = global};
}

}  // namespace

// An assignment inside a local scope never lands on a module-level binding
// unless a local scope on the way declared the name `global`: it reuses a
// binding of an enclosing local scope or makes a new local in `scope`.
OwningScope owning_scope(const SemanticBuilder& builder, std::string_view name, ScopeId scope) {
  const std::vector<Scope>& scopes = builder.model.scopes;
  if (is_global_scope(scopes[scope].kind)) return in_global_scope(builder, scope, name);
  std::optional<ScopeId> current = scope;
  while (current && !is_global_scope(scopes[*current].kind)) {
    if (declared_global_in(builder, *current, name)) {
      return in_global_scope(builder, enclosing_global_scope(builder, *current), name);
    }
    if (std::optional<BindingId> found = lookup_in_scope(builder, *current, name)) return {.existing = found};
    current = scopes[*current].parent;
  }
  return {.existing = std::nullopt, .kind = BindingKind::Local, .scope = scope};
}

void declare_name(SemanticBuilder& builder, const SyntaxToken& token, ScopeId scope, std::optional<BindingKind> kind) {
  declare_name(builder, token.text(), token.range(), scope, kind);
}

void declare_name(SemanticBuilder& builder, std::string_view text, TextRange range, ScopeId scope,
                  std::optional<BindingKind> kind) {
  if (text == "_") return;
  OwningScope owner = owning_scope(builder, text, scope);
  if (owner.existing) return;
  add_binding(builder, text, kind.value_or(owner.kind), owner.scope, range.start, range.end);
}

void assign_name(SemanticBuilder& builder, const SyntaxToken& token, ScopeId scope, ReferenceAccess access) {
  assign_name(builder, token.text(), token.range(), scope, access);
}

void assign_name(SemanticBuilder& builder, std::string_view text, TextRange range, ScopeId scope,
                 ReferenceAccess access) {
  if (text == "_") return;
  OwningScope owner = owning_scope(builder, text, scope);
  BindingId id =
      owner.existing ? *owner.existing : add_binding(builder, text, owner.kind, owner.scope, range.start, range.end);
  Binding& binding = builder.model.bindings[id];
  if (access == ReferenceAccess::ReadWrite) binding.used = true;
  if (binding.start == range.start && binding.end == range.end) return;
  builder.model.references.push_back(Reference{.binding = id,
                                               .name = binding.name,
                                               .start = range.start,
                                               .end = range.end,
                                               .scope = scope,
                                               .is_macro = false,
                                               .access = access});
}

void record_export(SemanticBuilder& builder, std::string_view name, uint32_t start, uint32_t end, ScopeId scope,
                   bool is_public) {
  std::optional<BindingId> found;
  if (name.starts_with('@')) {
    found = lookup_visible(builder, name.substr(1), scope, true);
  } else {
    found = lookup_in_scope(builder, enclosing_global_scope(builder, scope), name);
  }
  if (found) builder.model.bindings[*found].used = true;
  builder.model.exports.push_back(ExportDecl{.binding = found,
                                             .name = builder.names.name(name),
                                             .start = start,
                                             .end = end,
                                             .scope = scope,
                                             .is_public = is_public});
}

}  // namespace quelm::semantic
