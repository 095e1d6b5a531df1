/*
 * Summarises single script files and joins the summaries into the program of an entry file.
 * script_program_body gives the walk in env a DatabaseScriptFiles, which answers each path the
 * walk asks for with a fetch of the script_file query, itself built on the parse and the semantic
 * model. Only files that the walk asks for are therefore read.
 */
#include "db/script_queries.hpp"

#include "db/library_inputs.hpp"
#include "db/parse_queries.hpp"
#include "db/semantic_queries.hpp"
#include "env/script_programs.hpp"

namespace quelm::db {

namespace {

// The walk's files, each fetched through the handle as the walk reaches it.
class DatabaseScriptFiles final : public env::ScriptFileSource {
 public:
  // Keeps a reference to the snapshot, which must outlive the object; script_program_body makes
  // one for the length of a single walk.
  DatabaseScriptFiles(const DbSnapshot& db, std::shared_ptr<const ScriptFileMap> files)
      : db_(db), files_(std::move(files)) {}

  std::shared_ptr<const semantic::ScriptFile> script_file(const fs::path& path) const override {
    if (!files_) return nullptr;
    // The path is looked up as given, so it has to be in the normalised form that the map's keys
    // have.
    auto found = files_->find(path);
    if (found == files_->end() || !found->second) return nullptr;
    // The qualification is needed: inside the class the bare name finds this member and not the
    // query function.
    return db::script_file(db_, *found->second);
  }

 private:
  const DbSnapshot& db_;
  std::shared_ptr<const ScriptFileMap> files_;
};

std::shared_ptr<const semantic::ScriptFile> script_file_body(const DbSnapshot& db, SourceFile file) {
  std::shared_ptr<const ParsedDocument> parsed = parsed_document(db, file);
  std::shared_ptr<const semantic::SemanticModel> model = semantic_model(db, file);
  return std::make_shared<const semantic::ScriptFile>(
      semantic::assemble_file_model(parsed->root(), *model, db.source_file_path(file), parsed->errors().empty()));
}

std::shared_ptr<const semantic::ScriptProgram> script_program_body(const DbSnapshot& db, SourceFile entry) {
  // Stays null when there is no ScriptFiles input yet; script_file then returns null for every
  // path, the entry included.
  std::shared_ptr<const ScriptFileMap> files;
  if (std::optional<ScriptFilesInput> input = db.query_handle().singleton(SCRIPT_FILES)) {
    files = db.query_handle().get(SCRIPT_FILES_FILES, *input);
  }
  fs::path path = db.source_file_path(entry);
  // The walk keeps its own stack: a long chain of includes needs no room
  // on the thread's.
  return std::make_shared<const semantic::ScriptProgram>(
      env::build_script_program(path, DatabaseScriptFiles(db, std::move(files))));
}

const query::Query<DbSnapshot, SourceFile, semantic::ScriptFile> SCRIPT_FILE{"script_file", script_file_body,
                                                                             query::equal_values<semantic::ScriptFile>};
const query::Query<DbSnapshot, SourceFile, semantic::ScriptProgram> SCRIPT_PROGRAM{
    "script_program", script_program_body, query::equal_values<semantic::ScriptProgram>};

}  // namespace

std::shared_ptr<const semantic::ScriptFile> script_file(const DbSnapshot& db, SourceFile file) {
  return SCRIPT_FILE.fetch(db, file);
}

std::shared_ptr<const semantic::ScriptProgram> script_program(const DbSnapshot& db, SourceFile entry) {
  return SCRIPT_PROGRAM.fetch(db, entry);
}

}  // namespace quelm::db
