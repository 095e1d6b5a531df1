#pragma once
// The bindings of a model's global scopes (the file's root and each
// `module`) by name. A global scope may hold thousands of definitions, and
// a name is resolved at every reference that rules and features look at, so
// a lookup must not walk the scope's whole binding list.
//
// The index answers exactly what the walk over a global scope's bindings
// answers: the ids of the bindings with a given name, so that the caller
// picks the newest one that answers its lookup.

#include <cstdint>
#include <span>
#include <string_view>
#include <utility>
#include <vector>

namespace quelm::semantic {

struct Scope;
struct Binding;
using ScopeId = uint32_t;
using BindingId = uint32_t;

class GlobalNameIndex {
 public:
  GlobalNameIndex() = default;
  GlobalNameIndex(std::span<const Scope> scopes, std::span<const Binding> bindings);

  // Whether the index was built over tables of these sizes: a model built by
  // hand is answered by walking its scopes.
  bool covers(size_t scopes, size_t bindings) const { return scopes == scope_count_ && bindings == binding_count_; }

  // Calls `visit(id)` for the bindings of the global scope whose name is
  // `name`, newest first, until it returns true. A collision of the hash may
  // add others, which the caller's name test drops.
  template <class Visit>
  void visit_named(ScopeId scope, std::string_view name, Visit&& visit) const {
    auto [first, last] = entries_named(scope, name);
    for (; first != last; ++first)
      if (visit(first->id)) return;
  }

 private:
  struct Entry {
    uint64_t hash = 0;
    ScopeId scope = 0;
    BindingId id = 0;
  };
  std::pair<const Entry*, const Entry*> entries_named(ScopeId scope, std::string_view name) const;

  std::vector<Entry> entries_;  // by scope, hash, then id from the newest
  size_t scope_count_ = 0;
  size_t binding_count_ = 0;
};

}  // namespace quelm::semantic
