#pragma once
// A library lookup over packages summarised from source text, for the
// server features' tests.

#include <map>
#include <string>
#include <string_view>

#include "semantic/summarize.hpp"
#include "syntax/parse.hpp"

namespace quelm::ide::test_support {

class SourceLibrary : public semantic::LibraryLookup {
 public:
  void add(std::string name, std::string_view body) {
    semantic::ModuleSummary root = semantic::summarize_file(syntax::parse_source(body).root);
    root.name = name;
    packages_.insert_or_assign(std::move(name), std::move(root));
  }
  const semantic::ModuleSummary* find_package(std::string_view name) const override {
    auto found = packages_.find(std::string(name));
    return found == packages_.end() ? nullptr : &found->second;
  }

 private:
  std::map<std::string, semantic::ModuleSummary> packages_;
};

}  // namespace quelm::ide::test_support
