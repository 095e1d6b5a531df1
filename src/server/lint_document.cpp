/*
 * Lints a document from the snapshot's tree and model when the snapshot holds exactly the given
 * text, and from the text alone otherwise. On the database road, the file's place picks one of
 * three rule sets: script programs come first, then a package, then plain. That choice also
 * decides which host, declared dependencies and script scope the linter sees. The setting borrows
 * its rules from the LintConfig, so the config has to outlive the lint.
 */
#include "server/lint_document.hpp"

#include <memory>
#include <optional>

#include "db/library_lookups.hpp"
#include "db/parse_queries.hpp"
#include "db/project_queries.hpp"
#include "db/script_inputs.hpp"
#include "db/semantic_queries.hpp"
#include "env/project_scope.hpp"
#include "linter/lint_file.hpp"
#include "linter/library_context.hpp"
#include "linter/module_uses.hpp"
#include "server/document_lint.hpp"
#include "server/library_lookup.hpp"
#include "server/stored_document.hpp"
#include "text/uri.hpp"

namespace quelm::server {
namespace fs = std::filesystem;

namespace {

// What one lint on the database road runs against.
struct StoredLintSetting {
  // Borrowed from the caller's LintConfig and never null once stored_lint_setting has returned.
  const linter::RuleSet* rules = nullptr;
  linter::LibraryContext library;
  // Set only when the script programs include the document; lint_file then receives a pointer to
  // it, and null otherwise.
  std::optional<env::ProjectScope> scripts;
};

// Null means that no dependency set is available, because the package has no project file in the
// snapshot or the query yields no set. This differs from a set that exists but is empty.
std::shared_ptr<const linter::DependencySet> package_declared_deps(const db::DbSnapshot& snapshot,
                                                                   const semantic::PackageSummary& package) {
  std::optional<db::SourceFile> project = db::project_file_id(snapshot, package.package);
  if (!project) return nullptr;
  std::shared_ptr<const db::DeclaredDeps> deps = db::project_declared_deps(snapshot, *project);
  if (!deps || !*deps) return nullptr;
  // The aliasing constructor shares ownership of the query result while pointing at the set inside
  // it, so nothing is copied and the set lives as long as the returned pointer.
  return std::shared_ptr<const linter::DependencySet>(deps, &**deps);
}

// The script programs of the entry points when the document is a part of
// them; none before the script loader has stored anything, since nothing is
// known of the programs then.
std::optional<env::ProjectScope> hosting_scripts(const db::DbSnapshot& snapshot, const fs::path& path,
                                                 const LintConfig& lint) {
  // Without entry points there are no programs to look for, so the snapshot is not even asked.
  if (lint.entry_points.empty() || !snapshot.query_handle().singleton(db::SCRIPT_FILES)) return std::nullopt;
  db::ScriptProgramsForPaths found = db::script_program_for_path(snapshot, lint.entry_points);
  env::ProjectScope scope{std::move(found.programs), found.incomplete};
  if (!env::path_in_project_scope(scope, path)) return std::nullopt;
  return scope;
}

// Starts as a stand-alone document under the plain rules and changes that only when a host is
// found. Scripts are asked first: a file that belongs to both a script program and a package gets
// the script rules, keeps the Standalone host and has no declared dependencies set.
StoredLintSetting stored_lint_setting(const db::DbSnapshot& snapshot, const fs::path& path, const LintConfig& lint) {
  StoredLintSetting setting{&lint.plain, {}, std::nullopt};
  setting.library.host = linter::HostKind::Standalone;
  setting.library.lookup = std::make_shared<const DatabaseLibraryLookup>(snapshot);
  // The assignment is intended: it stores the scope and tests whether there is one.
  if ((setting.scripts = hosting_scripts(snapshot, path, lint))) {
    setting.rules = &lint.script;
    return setting;
  }
  std::optional<db::FileModuleContext> context = db::file_module_context(snapshot, path);
  if (!context || !context->package) return setting;
  setting.rules = &lint.project;
  setting.library.host = linter::HostKind::Package;
  // Has to come before the next statement, which moves the package out of the context.
  setting.library.declared_dependencies = package_declared_deps(snapshot, *context->package);
  setting.library.package = linter::PackageHost{std::move(context->package), std::move(context->module_path)};
  return setting;
}

}  // namespace

// The file must hold the text that the diagnostics are meant for, since their positions refer to
// the stored text.
std::vector<linter::Diagnostic> lint_stored_document(const db::DbSnapshot& snapshot, db::SourceFile file,
                                                     const fs::path& path, const LintConfig& lint) {
  std::shared_ptr<const db::ParsedDocument> parsed = db::parsed_document(snapshot, file);
  // A document with parse errors gets no lint diagnostics at all, and the model is not even
  // queried.
  if (!parsed->errors().empty()) return {};
  std::shared_ptr<const semantic::SemanticModel> model = db::semantic_model(snapshot, file);
  StoredLintSetting setting = stored_lint_setting(snapshot, path, lint);
  // Holds the text for the whole function, because the entry and lint_file get only views of it.
  db::SharedText text = snapshot.source_file_text(file);
  // A document whose URI is no file URI has no files around it to read.
  std::optional<fs::path> linted;
  if (!text::is_non_file_path(path)) linted = path;
  // What the files its include calls reach use, read from disk as the
  // command line reads them, so both report the same unused imports.
  linter::ModuleUses uses;
  if (linted) {
    linter::ModuleUsesEntry entry{*linted, parsed->root(), model.get(), std::string_view(*text)};
    uses = linter::gather_module_uses(std::span(&entry, 1));
  }
  // Index 0 is the single entry gathered above. For a non-file path nothing was gathered, and
  // lint_file gets null instead of this value.
  linter::FileModuleUses file_uses = uses.of(0);
  return linter::lint_file(linted, parsed->root(), *model, *setting.rules, setting.library, std::nullopt,
                           setting.scripts ? &*setting.scripts : nullptr, std::string_view(*text),
                           linted ? &file_uses : nullptr);
}

std::vector<linter::Diagnostic> lint_document(const db::DbSnapshot& snapshot, const fs::path& path,
                                              std::string_view text, const LintConfig& lint) {
  // A snapshot with an older or newer text is passed over, as its ranges would not fit the
  // caller's text.
  if (std::optional<db::SourceFile> file = stored_file_for_text(snapshot, path, text))
    return lint_stored_document(snapshot, *file, path, lint);
  std::optional<fs::path> linted;
  if (!text::is_non_file_path(path)) linted = path;
  // This road gets no snapshot, so neither the package nor the script programs found there play a
  // part.
  return lint_document_text(text, lint, linted);
}

}  // namespace quelm::server
