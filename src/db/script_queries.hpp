#pragma once
// Script projects in the database: the script-level summary of one file,
// and the program an entry file forms with everything it includes, walked
// over the files of the ScriptFiles input so that every file it reads is a
// tracked read and an edit of one re-runs that file's summary and the
// programs that reach it.

#include <memory>

#include "db/database.hpp"
#include "semantic/resolution.hpp"
#include "semantic/script_file.hpp"

namespace quelm::db {

// The file's includes, top-level uses and names per module, from its parse
// and model; equal summaries count as unchanged.
std::shared_ptr<const semantic::ScriptFile> script_file(const DbSnapshot& db, SourceFile file);
// The program of the entry file. Files missing from the ScriptFiles input,
// files without text, cycles and unresolved includes make it incomplete.
std::shared_ptr<const semantic::ScriptProgram> script_program(const DbSnapshot& db, SourceFile entry);

}  // namespace quelm::db
