#pragma once
// Libraries for tests: packages summarized from snippets, looked up by name.

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "semantic/library_lookup.hpp"
#include "semantic/module_name_facts.hpp"
#include "semantic/origin_memo.hpp"
#include "semantic/summarize.hpp"
#include "syntax/parse.hpp"

namespace quelm::semantic {

inline ModuleSummary summary_of(std::string_view text) { return summarize_file(syntax::parse_source(text).root); }

// A package `P` as a harvest would give it: the root carries P's own name.
inline ModuleSummary package(std::string_view name, std::string_view body) {
  ModuleSummary root = summary_of(body);
  root.name = name;
  add_module_self_names(root);
  return root;
}

class Library : public LibraryLookup {
 public:
  void add(ModuleSummary root) { packages_.emplace(root.name, std::move(root)); }
  void add(std::string_view name, std::string_view body) { add(package(name, body)); }
  const ModuleSummary* find_package(std::string_view name) const override {
    auto found = packages_.find(std::string(name));
    return found == packages_.end() ? nullptr : &found->second;
  }

  // From here on the library keeps the hashed name facts and the origin
  // memo, as the server's library index does; no package is added after.
  void index() {
    std::vector<const ModuleSummary*> roots;
    for (const auto& [name, root] : packages_) roots.push_back(&root);
    facts_ = std::make_unique<ModuleFactsTable>(roots);
    memo_ = std::make_unique<OriginMemo>();
  }
  const ModuleNameFacts* module_facts(const ModuleSummary& module) const override {
    return facts_ ? facts_->facts(module) : nullptr;
  }
  OriginMemo* origin_memo() const override { return memo_.get(); }

 private:
  std::map<std::string, ModuleSummary> packages_;
  std::unique_ptr<ModuleFactsTable> facts_;
  std::unique_ptr<OriginMemo> memo_;
};

}  // namespace quelm::semantic
