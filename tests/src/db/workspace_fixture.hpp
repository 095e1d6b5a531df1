#pragma once
// Workspace packages made at test time, harvested over the built-in Base
// and Core and installed in a database as a complete library update.

#include <algorithm>
#include <filesystem>
#include <map>
#include <mutex>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "db/database.hpp"
#include "db/library_updates.hpp"
#include "env/library_index.hpp"
#include "env/package_harvest.hpp"
#include "query/engine.hpp"

namespace quelm::db::fixture {

struct FixturePackage {
  std::string name;
  std::filesystem::path root;
};

// Each package harvested from `root/src/NAME.jl`, listed in the given order;
// a package whose root has a Project.toml gets it as its project file.
inline env::LibraryIndex fixture_index(const std::vector<FixturePackage>& packages) {
  env::LibraryIndex index = env::build_base_index();
  for (const FixturePackage& package : packages) {
    index.packages.insert_or_assign(package.name, std::make_shared<const semantic::PackageSummary>(
                                                      env::harvest_package(package.root, package.name)));
    index.roots.insert_or_assign(package.name, package.root);
    index.workspaces.push_back(package.name);
    if (std::filesystem::exists(package.root / "Project.toml")) {
      index.project_files.insert_or_assign(package.name, package.root / "Project.toml");
    }
  }
  return index;
}

// Names joined by ".", "-" for none: how tests show module paths.
template <class Names>
std::string dotted(const Names& names) {
  std::string text;
  for (const auto& name : names) {
    if (!text.empty()) text += '.';
    text += std::string_view(name);
  }
  return text.empty() ? "-" : text;
}

inline void load_fixture(AnalysisDatabase& db, const std::vector<FixturePackage>& packages) {
  apply_library_index(db, fixture_index(packages));
}

// The names of the queries whose bodies ran, with their value changed or
// equal to the old one.
class QueryRunLog final : public query::Observer {
 public:
  void on_event(const query::Event& event) override {
    std::lock_guard lock(mutex_);
    if (event.kind == query::EventKind::Ran) ran_.emplace_back(event.query_name);
    if (event.kind == query::EventKind::Same) same_.emplace_back(event.query_name);
  }
  std::vector<std::string> take_ran() { return take(ran_); }
  std::vector<std::string> take_same() { return take(same_); }

 private:
  std::vector<std::string> take(std::vector<std::string>& from) {
    std::lock_guard lock(mutex_);
    std::vector<std::string> taken = std::exchange(from, {});
    std::sort(taken.begin(), taken.end());
    return taken;
  }
  std::mutex mutex_;
  std::vector<std::string> ran_, same_;
};

}  // namespace quelm::db::fixture
