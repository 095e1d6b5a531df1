// The semantic tokens of an open document: the database's form when the
// snapshot holds the job's exact text, else the job's own parse.

#include "server/jobs/semantic_tokens_document.hpp"

#include "db/library_lookups.hpp"
#include "db/parse_queries.hpp"
#include "db/semantic_queries.hpp"
#include "env/base_exports.hpp"
#include "env/library_index.hpp"
#include "ide/library_lookup.hpp"
#include "server/jobs/stored_document.hpp"

namespace quelm::server {

using namespace ide;
namespace {

// The snapshot's library, taken once; a snapshot already cancelled leaves
// the built-in Base and Core.
std::unique_ptr<const semantic::LibraryLookup> job_library(const db::DbSnapshot& snapshot) {
  // The outer optional is empty only when the guard caught a cancellation while the lookup was
  // being built.
  std::optional<std::unique_ptr<const semantic::LibraryLookup>> stored =
      guard_cancellation([&]() -> std::unique_ptr<const semantic::LibraryLookup> {
        return std::make_unique<DatabaseLibraryLookup>(snapshot);
      });
  if (stored) return std::move(*stored);
  // Built from init_base_exports rather than the snapshot, so this path runs no query that a
  // cancellation could end again.
  return std::make_unique<env::PackageMapLookup>(env::init_base_exports());
}

// Sets only the model and the library. The database form fills in the module path and package
// afterwards, while the stand-alone form uses the context as it is.
semantic::ResolveContext without_package(const semantic::SemanticModel& model, const semantic::LibraryLookup& library) {
  return semantic::ResolveContext{model, library, std::nullopt, nullptr, {}, std::nullopt};
}

}  // namespace

SemanticTokens semantic_tokens_for_document(const ReadContext& context, const std::filesystem::path& path,
                                            std::string_view text) {
  // Taken before either form runs, because both resolve names against it. It stays owned here
  // until the encoding is done.
  std::unique_ptr<const semantic::LibraryLookup> library = job_library(context.snapshot);
  std::optional<SemanticTokens> stored = run_database_form(context, path, text, [&](db::SourceFile file) {
    syntax::SyntaxNode root = db::parsed_root(context.snapshot, file);
    std::shared_ptr<const semantic::SemanticModel> model = db::semantic_model(context.snapshot, file);
    std::optional<db::FileModuleContext> module = db::file_module_context(context.snapshot, path);
    semantic::ResolveContext resolve = without_package(*model, *library);
    // A file with a module context but no package keeps the package-free context, exactly as if no
    // module had been found.
    if (module && module->package) {
      resolve.module_path.emplace(module->module_path.begin(), module->module_path.end());
      // Points into `module`, which therefore has to stay alive and unmoved until
      // encode_semantic_tokens returns.
      resolve.package_root = &module->package->root;
      resolve.package_name = module->package->package;
    }
    return encode_semantic_tokens(root, resolve, text, context.encoding);
  });
  if (stored) return std::move(*stored);
  // Reached when the snapshot lacks this exact text, or when a cancelled query made the database
  // form give way.
  StandaloneDocument document = parse_standalone(text, true);
  return encode_semantic_tokens(document.root(), without_package(*document.model, *library), text, context.encoding);
}

}  // namespace quelm::server
