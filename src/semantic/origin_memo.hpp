#pragma once
// The origins of names already followed through imports, usings and
// re-exports, kept by a library lookup for as long as its packages live:
// the origin of (module, name) depends on the summaries alone, so every
// file and request that asks shares the one answer. Any number of threads
// may read and store at once.

#include <cstddef>
#include <functional>
#include <optional>
#include <shared_mutex>
#include <string>
#include <string_view>
#include <unordered_map>

#include "semantic/module_summary.hpp"
#include "semantic/package_occurrences.hpp"

namespace quelm::semantic {

class OriginMemo {
 public:
  // True with the stored answer (which may be none) when there is one.
  bool find(const ModuleSummary& module, std::string_view key, std::optional<PackageSymbol>& answer) const;
  void store(const ModuleSummary& module, std::string_view key, const std::optional<PackageSymbol>& answer);

 private:
  struct Key {
    const ModuleSummary* module;
    std::string name;
  };
  struct KeyView {
    const ModuleSummary* module;
    std::string_view name;
  };
  struct Hash {
    using is_transparent = void;
    size_t operator()(const KeyView& key) const {
      return std::hash<std::string_view>{}(key.name) * 31 + std::hash<const void*>{}(key.module);
    }
    size_t operator()(const Key& key) const { return (*this)(KeyView{key.module, key.name}); }
  };
  struct Equal {
    using is_transparent = void;
    static KeyView view(const Key& key) { return {key.module, key.name}; }
    static KeyView view(const KeyView& key) { return key; }
    template <class A, class B>
    bool operator()(const A& a, const B& b) const {
      return view(a).module == view(b).module && view(a).name == view(b).name;
    }
  };

  mutable std::shared_mutex mutex_;
  std::unordered_map<Key, std::optional<PackageSymbol>, Hash, Equal> answers_;
};

}  // namespace quelm::semantic
