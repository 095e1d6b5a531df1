#include "server/analysis/index_loader.hpp"

#include <map>
#include <memory>
#include <set>
#include <string>
#include <system_error>
#include <utility>

#include <fmt/format.h>

#include "common/invariant.hpp"
#include "common/system.hpp"
#include "env/environment.hpp"
#include "env/julia_env.hpp"
#include "env/library_cache.hpp"
#include "env/library_index.hpp"
#include "env/package_harvest.hpp"
#include "env/project_diagnostics.hpp"
#include "env/workspace_members.hpp"
#include "env/workspace_scripts.hpp"
#include "ide/diagnostics/diagnostic_conversion.hpp"
#include "log/log.hpp"
#include "semantic/include_calls.hpp"
#include "server/analysis/progress.hpp"
#include "server/analysis/root_julia_files.hpp"
#include "server/failure_guard.hpp"
#include "text/path.hpp"
#include "text/uri.hpp"

namespace quelm::server {

using namespace ide;
namespace fs = std::filesystem;

namespace {

// A workspace package whose sources a saved path may belong to.
struct WatchedPackage {
  std::string name;
  fs::path dir;
  fs::path src;  // normalised
};

// What one full pass found before the harvest.
struct ResolvedRoots {
  std::vector<env::Environment> environments;
  // By normalised project-file path, compared component by component.
  std::map<fs::path, DiagnosticList> diagnostics;
  // The roots whose environment and its workspace hold no package.
  std::vector<fs::path> without_package;
};

// Whether `prefix` is `path` or one of its ancestors, component by component.
bool is_component_prefix(const fs::path& prefix, const fs::path& path) {
  auto at = path.begin();
  for (const fs::path& component : prefix) {
    if (at == path.end() || *at != component) return false;
    ++at;
  }
  return true;
}

// The files outside its `src/` that a package's harvest read or looked for
// (`include("../deps/build.jl")`): a change of one is a change of the
// package. Normalised.
std::set<fs::path> named_outside_src(const semantic::PackageSummary& summary, const WatchedPackage& package) {
  std::set<fs::path> named;
  auto add = [&](const fs::path& path) {
    fs::path normal = text::normalize_path(path.is_absolute() ? path : package.dir / path);
    if (!is_component_prefix(package.src, normal)) named.insert(std::move(normal));
  };
  for (const fs::path& file : summary.files) add(file);
  for (const semantic::HarvestIssue& issue : summary.issues) {
    const auto* unresolved = std::get_if<semantic::UnresolvedInclude>(&issue);
    if (!unresolved) continue;
    fs::path including = unresolved->including_file.is_absolute() ? unresolved->including_file
                                                                  : package.dir / unresolved->including_file;
    if (std::optional<fs::path> target =
            semantic::join_include_path(unresolved->text, semantic::including_directory(including)))
      add(*target);
  }
  return named;
}

size_t component_count(const fs::path& path) { return static_cast<size_t>(std::distance(path.begin(), path.end())); }

std::string text_or_empty(const fs::path& path) {
  Expected<std::string, env::EnvironmentError> text = env::read_environment_text(path);
  return text ? std::move(*text) : std::string();
}

DiagnosticList to_lsp(const std::vector<env::ProjectDiagnostic>& found, std::string_view text,
                      text::PositionEncoding encoding) {
  DiagnosticList out;
  text::LineIndex index(text);
  for (const env::ProjectDiagnostic& diagnostic : found)
    out.push_back(project_diagnostic_to_lsp(diagnostic, index, encoding));
  return out;
}

// The folders whose test and documentation scripts belong to the workspace.
std::vector<fs::path> project_dirs(const std::vector<env::Environment>& environments) {
  std::vector<fs::path> dirs;
  dirs.reserve(environments.size());
  for (const env::Environment& environment : environments) dirs.push_back(environment.project_dir);
  return dirs;
}

// How a step left the loader.
enum class Next : uint8_t { Wait, End };

class IndexLoader {
 public:
  IndexLoader(IndexLoaderStart start, WorkerPool pool) : start_(std::move(start)), pool_(std::move(pool)) {
    reporter_.sender = start_.progress;
    if (std::optional<fs::path> root = env::library_cache_dir()) cache_dir_ = env::versioned_cache_dir(*root);
  }

  void run() {
    if (guarded("full pass", [&] { return full_pass(); }) == Next::End) return;
    while (wait_once() == Next::Wait) {
    }
  }

 private:
  // One burst of requests: the first waited for, the rest already queued.
  Next wait_once() {
    std::optional<ReindexRequest> first = start_.reindex.recv();
    if (!first) return Next::End;
    std::vector<ReindexRequest> burst;
    burst.push_back(std::move(*first));
    for (TryRecv<ReindexRequest> more = start_.reindex.try_recv(); more.value; more = start_.reindex.try_recv())
      burst.push_back(std::move(*more.value));
    for (const ReindexRequest& request : burst)
      if (!request.path) return guarded("full pass", [&] { return full_pass(); });
    for (const WatchedPackage& package : packages_named(burst)) {
      env::OpenTexts texts = open_texts_of(burst, package);
      if (guarded("package re-index", [&] { return reindex_package(package, texts); }) == Next::End) return Next::End;
    }
    if (!names_a_script_place(burst)) return Next::Wait;
    return guarded("script discovery", [&] { return rediscover_scripts(); });
  }

  // Whether a path lies outside every watched package's src: a test or
  // documentation script, or a file one might include, was saved, made or
  // removed.
  bool names_a_script_place(const std::vector<ReindexRequest>& burst) const {
    if (script_dirs_.empty()) return false;
    return std::ranges::any_of(
        burst, [&](const ReindexRequest& request) { return !request.package_only && !package_of(*request.path); });
  }

  // The scripts again; sent only when they changed, so that saving a test
  // file whose includes stay the same costs the analysis nothing.
  Next rediscover_scripts() {
    env::WorkspaceScripts scripts = env::discover_workspace_scripts(script_dirs_, script_packages_);
    if (scripts == scripts_) return Next::Wait;
    scripts_ = scripts;
    if (!start_.library.send(LibraryUpdate{LibraryUpdate::Scripts{std::move(scripts)}})) return Next::End;
    return Next::Wait;
  }

  // The packages the paths name, each once, in order of first mention.
  std::vector<WatchedPackage> packages_named(const std::vector<ReindexRequest>& burst) const {
    std::vector<WatchedPackage> packages;
    std::set<std::string, std::less<>> taken;
    for (const ReindexRequest& request : burst) {
      const WatchedPackage* package = package_of(*request.path);
      if (package && taken.insert(package->name).second) packages.push_back(*package);
      if (package || request.package_only) continue;
      // A file made, changed or removed outside every `src/` that a
      // package includes or looked for.
      fs::path normal = text::normalize_path(*request.path);
      for (const WatchedPackage& watched : watched_) {
        auto named = named_.find(watched.name);
        if (named != named_.end() && named->second.contains(normal) && taken.insert(watched.name).second)
          packages.push_back(watched);
      }
    }
    return packages;
  }

  // The open texts the requests for the package hand over, the latest one
  // of each path.
  env::OpenTexts open_texts_of(const std::vector<ReindexRequest>& burst, const WatchedPackage& package) const {
    env::OpenTexts texts;
    for (const ReindexRequest& request : burst) {
      const WatchedPackage* owner = request.open_texts.empty() ? nullptr : package_of(*request.path);
      if (!owner || owner->name != package.name) continue;
      for (const auto& [path, text] : request.open_texts) texts.insert_or_assign(path, text);
    }
    return texts;
  }

  // The innermost watched package whose "src" holds `path`; on equal depth
  // the one later in the list.
  const WatchedPackage* package_of(const fs::path& path) const {
    fs::path normal = text::normalize_path(path);
    const WatchedPackage* best = nullptr;
    size_t best_depth = 0;
    for (const WatchedPackage& package : watched_) {
      if (!is_component_prefix(package.src, normal)) continue;
      size_t depth = component_count(package.src);
      if (!best || depth >= best_depth) {
        best = &package;
        best_depth = depth;
      }
    }
    return best;
  }

  Next guarded(std::string_view label, const std::function<Next()>& pass) {
    try {
      return pass();
    } catch (...) {
      log::error(SERVER_LOG_TARGET, "index loader caught panic in {}: {}", label,
                 failure_text(std::current_exception()));
    }
    end_progress(reporter_, "Indexing failed");
    if (index_sent_) return Next::Wait;
    return send_index(env::build_base_index());
  }

  Next send_index(env::LibraryIndex index) {
    if (!start_.library.send(LibraryUpdate{LibraryUpdate::Index{std::move(index)}})) return Next::End;
    index_sent_ = true;
    return Next::Wait;
  }

  Next full_pass() {
    begin_progress(reporter_, "Resolving environment");
    if (start_.inside_pass) start_.inside_pass("full pass");
    ResolvedRoots resolved = resolve_roots();
    publish(resolved.diagnostics);
    warn_of_roots_without_package(resolved.without_package);
    std::vector<env::WorkspacePackage> entries = env::collect_package_entries(resolved.environments);
    report_open_progress(reporter_, "Indexing Base and packages");
    env::LibraryIndex index = env::build_library_index(resolved.environments, cache_dir_, &pool_);
    script_dirs_.clear();
    if (!index.workspaces.empty()) script_dirs_ = project_dirs(resolved.environments);
    script_packages_ = index.workspaces;
    // The test and documentation scripts come with the index; the other
    // files that load a package follow it (a read of every file outside the
    // packages' sources), so that the index is not held up by them.
    scripts_ = env::discover_workspace_scripts(script_dirs_);
    index.scripts = scripts_;
    size_t count = index.packages.size();
    env::PackageMap packages = index.packages;
    if (send_index(std::move(index)) == Next::End) return Next::End;
    end_progress(reporter_, fmt::format("Indexed {} packages", count));
    watched_.clear();
    named_.clear();
    for (env::WorkspacePackage& entry : entries) {
      fs::path src = text::normalize_path(entry.dir / "src");
      watched_.push_back({std::move(entry.name), std::move(entry.dir), std::move(src)});
      if (const semantic::PackageSummary* summary = env::library_package(packages, watched_.back().name))
        named_.insert_or_assign(watched_.back().name, named_outside_src(*summary, watched_.back()));
    }
    overrides_.clear();
    if (script_dirs_.empty()) return Next::Wait;
    return rediscover_scripts();
  }

  // Each root's environment, then the members of its workspace, each
  // project file once.
  ResolvedRoots resolve_roots() const {
    ResolvedRoots out;
    std::set<fs::path> seen;
    for (const fs::path& root : start_.roots) {
      auto environment = env::resolve_environment(env::read_julia_env(root));
      if (!environment) {
        add_syntax_error(out, environment.error());
        out.without_package.push_back(root);
        continue;
      }
      if (!*environment) {
        out.without_package.push_back(root);
        continue;
      }
      env::WorkspaceMembers members = env::workspace_members(**environment);
      bool has_package = env::existing_package_entry(**environment).has_value();
      add_root_environment(out, seen, std::move(**environment));
      for (const env::EnvironmentError& error : members.errors) add_syntax_error(out, error);
      for (env::Environment& member : members.environments) {
        has_package = has_package || env::existing_package_entry(member).has_value();
        if (seen.insert(text::normalize_path(member.project_file)).second)
          out.environments.push_back(std::move(member));
      }
      if (!has_package) out.without_package.push_back(root);
    }
    return out;
  }

  // The root's project, checked, unless another root had it already.
  void add_root_environment(ResolvedRoots& out, std::set<fs::path>& seen, env::Environment environment) const {
    fs::path project = text::normalize_path(environment.project_file);
    if (!seen.insert(project).second) return;
    Expected<std::string, env::EnvironmentError> text = env::read_environment_text(project);
    if (text) {
      std::vector<env::ProjectDiagnostic> found = env::check_project(environment, *text);
      if (!found.empty()) out.diagnostics.insert_or_assign(project, to_lsp(found, *text, start_.encoding));
    }
    out.environments.push_back(std::move(environment));
  }

  // The "toml-syntax" error of a file that failed, unless the file has one.
  void add_syntax_error(ResolvedRoots& out, const env::EnvironmentError& error) const {
    fs::path path = text::normalize_path(error.path);
    if (out.diagnostics.contains(path)) return;
    std::string text = text_or_empty(error.path);
    out.diagnostics.emplace(path,
                            to_lsp({env::toml_syntax_diagnostic(error.path, text, error)}, text, start_.encoding));
  }

  // One warning per root, for as long as the loader runs, when a root with
  // Julia files yields no package: its files then know no package's names.
  void warn_of_roots_without_package(const std::vector<fs::path>& roots) {
    for (const fs::path& root : roots) {
      if (warned_roots_.contains(root) || !holds_julia_files(root)) continue;
      warned_roots_.insert(root);
      std::string text = fmt::format(
          "no Julia package found in {}: a package is a folder whose Project.toml has a name and which holds "
          "src/NAME.jl, or one that a [workspace] projects list or a [sources] path names; names of its files "
          "resolve against Base, Core and the standard libraries only",
          root.string());
      log::warn(SERVER_LOG_TARGET, "{}", text);
      (void)start_.outbound.send(OutboundMessage{UserWarning{std::move(text)}});
    }
  }

  // Every reported file's list, then an empty list for each file reported
  // last time and clean now.
  void publish(std::map<fs::path, DiagnosticList>& diagnostics) {
    std::set<std::string> now;
    for (auto& [path, list] : diagnostics) {
      std::optional<text::Uri> uri = text::path_to_file_uri(path);
      if (!uri) continue;
      now.insert(uri->text());
      (void)start_.outbound.send(OutboundMessage{ProjectDiagnostics{uri->text(), std::move(list)}});
    }
    for (const std::string& uri : published_)
      if (!now.contains(uri)) (void)start_.outbound.send(OutboundMessage{ProjectDiagnostics{uri, {}}});
    published_ = std::move(now);
  }

  // Harvested afresh on this thread, without the cache; an unchanged
  // summary is not sent again.
  Next reindex_package(const WatchedPackage& package, const env::OpenTexts& texts) {
    begin_progress(reporter_, fmt::format("Re-indexing {}", package.name));
    if (start_.inside_pass) start_.inside_pass("package re-index");
    auto summary =
        std::make_shared<const semantic::PackageSummary>(env::harvest_package(package.dir, package.name, texts));
    end_progress(reporter_, fmt::format("Re-indexed {}", package.name));
    named_.insert_or_assign(package.name, named_outside_src(*summary, package));
    auto known = overrides_.find(package.name);
    if (known != overrides_.end() && (known->second == summary || *known->second == *summary)) return Next::Wait;
    overrides_.insert_or_assign(package.name, summary);
    if (!start_.library.send(LibraryUpdate{LibraryUpdate::Package{package.name, std::move(summary)}})) return Next::End;
    return Next::Wait;
  }

  IndexLoaderStart start_;
  WorkerPool pool_;
  std::optional<fs::path> cache_dir_;
  ProgressReporter reporter_;
  std::set<std::string> published_;
  std::set<fs::path> warned_roots_;
  // The project folders whose scripts the last full pass read, and what
  // it or a later discovery found there.
  std::vector<fs::path> script_dirs_;
  // The workspace packages, whose loading makes a file a script.
  std::vector<std::string> script_packages_;
  env::WorkspaceScripts scripts_;
  std::vector<WatchedPackage> watched_;
  std::map<std::string, std::shared_ptr<const semantic::PackageSummary>, std::less<>> overrides_;
  // By package: what `named_outside_src` gives for its last harvest.
  std::map<std::string, std::set<fs::path>, std::less<>> named_;
  bool index_sent_ = false;
};

}  // namespace

Result<WorkerPool> make_index_pool(size_t processors) {
  return WorkerPool::create("quelm-index-", half_of_processors(processors));
}

void index_loader_main(IndexLoaderStart start) {
  Result<WorkerPool> pool = start.make_pool ? start.make_pool() : make_index_pool(processor_count());
  if (!pool) {
    log::error(SERVER_LOG_TARGET, "failed to build index pool: {}", pool.error());
    return;
  }
  IndexLoader(std::move(start), std::move(*pool)).run();
}

Thread spawn_index_loader(IndexLoaderStart start) {
  try {
    return Thread("quelm-index-loader", [start = std::move(start)]() mutable { index_loader_main(std::move(start)); });
  } catch (const std::system_error&) {
    invariant_failed("spawn index loader");
  }
}

}  // namespace quelm::server
