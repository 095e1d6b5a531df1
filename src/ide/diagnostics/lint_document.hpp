#pragma once
// The lint of one open document on a read worker, in the setting that
// `quelm lint` of its folder judges its file in. A file of a workspace
// package, once the library index is in, gets the configured rules with the
// seven project-context rules added (the server holds the index they need),
// read in its package and module against the stored index with the
// package's declared dependencies: what the command line reports with those
// rules selected. Any other file gets the configured rules, against the
// stored index exactly when they ask for it, else against the built-in Base
// and Core; a script file, those of its entry points' programs. For the
// unused imports, every file that its include calls join it to, either way,
// that the workspace knows (the workspace packages' files and the files
// below the roots), read from the snapshot.
// The setting is the workspace as last installed, whatever text the lint
// reads: the database road takes the memoised tree and model when the
// snapshot holds exactly the document's text, the text road parses the
// text itself. Neither reports anything for a text with syntax errors.
//
// A query that is cancelled (the analysis thread began a write) throws
// query::Cancelled: the diagnostics task stops and is queued again, a read
// job runs again on a fresh snapshot.

#include <filesystem>
#include <string_view>
#include <vector>

#include "db/database.hpp"
#include "ide/diagnostics/lint_config.hpp"
#include "linter/diagnostic.hpp"
#include "syntax/parse.hpp"

namespace quelm::ide {

// The findings on the database road for the snapshot's file, which holds
// the document's text.
std::vector<linter::Diagnostic> lint_stored_document(const db::DbSnapshot& snapshot, db::SourceFile file,
                                                     const std::filesystem::path& path, const LintConfig& lint);

// The text road: the text parsed here (or its parse given), the rest from
// the snapshot.
std::vector<linter::Diagnostic> lint_parsed_in_workspace(const db::DbSnapshot& snapshot,
                                                         const std::filesystem::path& path,
                                                         const syntax::ParseResult& parsed, std::string_view text,
                                                         const LintConfig& lint);
std::vector<linter::Diagnostic> lint_text_in_workspace(const db::DbSnapshot& snapshot,
                                                       const std::filesystem::path& path, std::string_view text,
                                                       const LintConfig& lint);

// The database road when the snapshot holds `text` for the path, the text
// road otherwise.
std::vector<linter::Diagnostic> lint_document(const db::DbSnapshot& snapshot, const std::filesystem::path& path,
                                              std::string_view text, const LintConfig& lint);

}  // namespace quelm::ide
