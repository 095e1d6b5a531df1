#include "ide/diagnostics/lint_document.hpp"

#include <algorithm>
#include <memory>
#include <optional>
#include <system_error>

#include "db/include_links.hpp"
#include "db/library_lookups.hpp"
#include "db/parse_queries.hpp"
#include "db/project_queries.hpp"
#include "db/script_inputs.hpp"
#include "db/semantic_queries.hpp"
#include "db/workspace_qualified_names.hpp"
#include "env/project_scope.hpp"
#include "env/project_toml.hpp"
#include "env/workspace_scripts.hpp"
#include "ide/library_lookup.hpp"
#include "ide/stored_text.hpp"
#include "linter/library_context.hpp"
#include "linter/lint_file.hpp"
#include "linter/module_uses.hpp"
#include "semantic/semantic_model_builder.hpp"
#include "syntax/parse.hpp"
#include "text/owning_package.hpp"
#include "text/path.hpp"
#include "text/uri.hpp"

namespace quelm::ide {
namespace fs = std::filesystem;

namespace {

// What one lint runs against, taken from the snapshot: the workspace as it
// was last installed.
struct LintSetting {
  const linter::RuleSet* rules = nullptr;
  linter::LibraryContext library;
  std::optional<env::ProjectScope> scripts;
};

std::shared_ptr<const linter::DependencySet> package_declared_deps(const db::DbSnapshot& snapshot,
                                                                   const semantic::PackageSummary& package) {
  std::optional<db::SourceFile> project = db::project_file_id(snapshot, package.package);
  if (!project) return nullptr;
  std::shared_ptr<const db::DeclaredDeps> deps = db::project_declared_deps(snapshot, *project);
  if (!deps || !*deps) return nullptr;
  return std::shared_ptr<const linter::DependencySet>(deps, &**deps);
}

// The script programs of the entry points when the document is a part of
// them; none before the script loader has stored anything, since nothing is
// known of the programs then.
std::optional<env::ProjectScope> hosting_scripts(const db::DbSnapshot& snapshot, const fs::path& path,
                                                 const LintConfig& lint) {
  if (lint.entry_points.empty() || !snapshot.query_handle().singleton(db::SCRIPT_FILES)) return std::nullopt;
  db::ScriptProgramsForPaths found = db::script_program_for_path(snapshot, lint.entry_points);
  env::ProjectScope scope{std::move(found.programs), found.incomplete};
  if (!env::path_in_project_scope(scope, path)) return std::nullopt;
  return scope;
}

// As `quelm lint` judges the file. A file of a workspace package, once the
// index is in, is read in its package and module against the stored index
// with the project rule set, as the command line judges it with the seven
// project-context rules selected. Any other file gets the `[lint]`
// selection, against the library exactly when that asks for it (as the
// command line then builds its index), otherwise against the built-in Base
// and Core. A file of the script programs is read in them.
// The workspace package whose `ext/` holds the path, as the command line
// finds it: its name, and the extension's facts read from the package's
// project file as the database holds it, when the file is judged against
// the library (the command line reads them only then). Nothing for any
// other file.
void add_extension_owner(const db::DbSnapshot& snapshot, const fs::path& path, bool with_facts,
                         linter::LibraryContext& library) {
  db::WorkspaceNames names = db::library_workspaces(snapshot);
  std::vector<text::PackageRow> rows;
  for (const std::string& name : names)
    if (std::optional<fs::path> root = db::library_package_root(snapshot, name)) rows.push_back({name, *root, {}});
  std::optional<uint32_t> row = text::extension_owner_of_file(rows, path);
  if (!row) return;
  library.extension_of = rows[*row].name;
  if (!with_facts) return;
  std::optional<db::SourceFile> project = db::project_file_id(snapshot, rows[*row].name);
  if (!project) return;
  auto parent = env::deserialize_project_toml(*snapshot.source_file_text(*project));
  if (parent) linter::add_extension_facts(library, *parent, rows[*row].folder, path);
}

LintSetting lint_setting(const db::DbSnapshot& snapshot, const fs::path& path, const LintConfig& lint) {
  LintSetting setting{&lint.plain, linter::builtin_library_context(), std::nullopt};
  add_extension_owner(snapshot, path, lint.judged_in_library, setting.library);
  // The command line knows the scripts only with a library index, which it
  // builds exactly when the selection asks for it.
  setting.library.script_behind_computed_include =
      lint.judged_in_library &&
      std::ranges::binary_search(db::library_scripts(snapshot)->computed, text::normalize_path(path));
  auto read_library = [&] { setting.library.lookup = std::make_shared<const DatabaseLibraryLookup>(snapshot); };
  if (lint.judged_in_library) read_library();
  if ((setting.scripts = hosting_scripts(snapshot, path, lint))) {
    // Read as a part of its scripts, as the command line reads it.
    setting.library.declared_dependencies = nullptr;
    setting.library.extension_part = false;
    setting.rules = &lint.script;
    return setting;
  }
  std::optional<db::FileModuleContext> context = db::file_module_context(snapshot, path);
  if (!context || !context->package) return setting;
  if (!lint.judged_in_library) read_library();
  setting.rules = &lint.project;
  setting.library.host = linter::HostKind::Package;
  setting.library.workspace_packages = std::make_shared<const std::vector<std::string>>(context->workspaces);
  // Whether a workspace file reads the dotted name, as the command line asks
  // of the files it lints.
  setting.library.workspace_reads_qualified = [&snapshot](std::string_view text) {
    return semantic::reads_qualified(*db::workspace_qualified_names(snapshot), text);
  };
  setting.library.declared_dependencies = package_declared_deps(snapshot, *context->package);
  std::optional<fs::path> root = db::library_package_root(snapshot, context->package->package);
  fs::path relative = root ? text::normalize_path(path).lexically_relative(text::normalize_path(*root)) : fs::path();
  setting.library.package =
      linter::package_host(std::move(context->package), std::move(context->module_path), relative);
  return setting;
}

// The document and the files joined to it by include calls that the
// database knows (the workspace packages' files and every file below the
// roots), each with its stored tree, model and include calls: the files the
// command line lints beside it when it lints the folder. The document comes
// first; files it includes that the database lacks are read from disk.
class ModuleFiles {
 public:
  ModuleFiles(const db::DbSnapshot& snapshot, const fs::path& path, linter::ModuleUsesEntry document) {
    entries_.push_back(std::move(document));
    std::shared_ptr<const db::IncludeLinks> links = db::include_links(snapshot);
    std::vector<fs::path> component = db::include_component(*links, path);
    for (size_t i = 1; i < component.size(); ++i) {
      auto found = links->files.find(component[i]);
      if (found != links->files.end()) add(snapshot, component[i], found->second);
    }
  }

  linter::ModuleUses gather() const { return linter::gather_module_uses(entries_); }

 private:
  void add(const db::DbSnapshot& snapshot, const fs::path& path, db::SourceFile file) {
    std::shared_ptr<const db::ParsedDocument> parsed = db::parsed_document(snapshot, file);
    // A file with syntax errors is listed without a model, as the command
    // line lists it, so that it is not read from disk either.
    const semantic::SemanticModel* model = nullptr;
    if (parsed->errors().empty()) {
      models_.push_back(db::semantic_model(snapshot, file));
      literals_.push_back(db::include_literals(snapshot, file));
      model = models_.back().get();
    }
    std::optional<std::span<const semantic::IncludeLiteral>> includes;
    if (model) includes = std::span(*literals_.back());
    entries_.push_back({path, parsed->root(), model, std::nullopt, includes});
    parses_.push_back(std::move(parsed));
  }

  std::vector<linter::ModuleUsesEntry> entries_;
  std::vector<std::shared_ptr<const db::ParsedDocument>> parses_;
  std::vector<std::shared_ptr<const semantic::SemanticModel>> models_;
  std::vector<std::shared_ptr<const db::IncludeLiterals>> literals_;
};

// The path under which the include links list the document's file. A
// client may name a document by its real path while the root it gave runs
// through a link (`/home/u/ws` to `/data/ws`; Neovim resolves the links of
// its buffers' names): the listed file of the same name that is the same
// file stands for it then, so that the files including it are found.
fs::path listed_spelling(const db::IncludeLinks& links, const fs::path& path) {
  fs::path normal = text::normalize_path(path);
  if (links.files.contains(normal)) return normal;
  std::error_code error;
  fs::path real = fs::weakly_canonical(normal, error);
  if (error) return normal;
  for (const auto& [listed, file] : links.files) {
    if (listed.filename() != normal.filename()) continue;
    fs::path listed_real = fs::weakly_canonical(listed, error);
    if (!error && listed_real == real) return listed;
  }
  return normal;
}

// One lint of the document's tree and model in the setting.
std::vector<linter::Diagnostic> lint_in_workspace(const db::DbSnapshot& snapshot, const fs::path& path,
                                                  const syntax::SyntaxNode& root, const semantic::SemanticModel& model,
                                                  std::string_view text, const LintConfig& lint,
                                                  std::optional<std::span<const semantic::IncludeLiteral>> includes) {
  LintSetting setting = lint_setting(snapshot, path, lint);
  // A document whose URI is no file URI has no files around it to read.
  std::optional<fs::path> linted;
  if (!text::is_non_file_path(path)) linted = path;
  // The files hold the models that the uses point into.
  std::optional<ModuleFiles> files;
  linter::ModuleUses uses;
  if (linted) {
    fs::path listed = listed_spelling(*db::include_links(snapshot), *linted);
    files.emplace(snapshot, listed, linter::ModuleUsesEntry{listed, root, &model, text, includes});
    uses = files->gather();
  }
  linter::FileModuleUses file_uses = uses.of(0);
  return linter::lint_file(linted, root, model, *setting.rules, setting.library, std::nullopt,
                           setting.scripts ? &*setting.scripts : nullptr, text, linted ? &file_uses : nullptr);
}

}  // namespace

std::vector<linter::Diagnostic> lint_stored_document(const db::DbSnapshot& snapshot, db::SourceFile file,
                                                     const fs::path& path, const LintConfig& lint) {
  std::shared_ptr<const db::ParsedDocument> parsed = db::parsed_document(snapshot, file);
  if (!parsed->errors().empty()) return {};
  std::shared_ptr<const semantic::SemanticModel> model = db::semantic_model(snapshot, file);
  db::SharedText text = snapshot.source_file_text(file);
  std::shared_ptr<const db::IncludeLiterals> includes = db::include_literals(snapshot, file);
  return lint_in_workspace(snapshot, path, parsed->root(), *model, *text, lint, std::span(*includes));
}

std::vector<linter::Diagnostic> lint_parsed_in_workspace(const db::DbSnapshot& snapshot, const fs::path& path,
                                                         const syntax::ParseResult& parsed, std::string_view text,
                                                         const LintConfig& lint) {
  if (!parsed.errors.empty()) return {};
  semantic::SemanticModel model = semantic::build_semantic_model(parsed.root);
  return lint_in_workspace(snapshot, path, parsed.root, model, text, lint, std::nullopt);
}

std::vector<linter::Diagnostic> lint_text_in_workspace(const db::DbSnapshot& snapshot, const fs::path& path,
                                                       std::string_view text, const LintConfig& lint) {
  return lint_parsed_in_workspace(snapshot, path, syntax::parse_source(text), text, lint);
}

std::vector<linter::Diagnostic> lint_document(const db::DbSnapshot& snapshot, const fs::path& path,
                                              std::string_view text, const LintConfig& lint) {
  if (std::optional<db::SourceFile> file = stored_file_for_text(snapshot, path, text))
    return lint_stored_document(snapshot, *file, path, lint);
  return lint_text_in_workspace(snapshot, path, text, lint);
}

}  // namespace quelm::ide
