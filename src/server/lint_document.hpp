#pragma once
// The lint of one open document on a read worker. The database road is
// taken when the snapshot holds exactly the document's text: the memoised
// tree and model, and the document's place in the workspace (its package
// and module, the package's declared dependencies, or the script programs
// of its entry points). Otherwise the text road parses the text itself
// (document_lint.hpp) and touches no query, so it also serves after a
// cancellation. The database road resolves names against the stored library
// index, else the built-in Base and Core; the text road against the built-in
// ones. Neither reports anything for a text with syntax errors.
//
// A query of the database road that is cancelled (the analysis thread
// began a write) throws query::Cancelled: the diagnostics task stops and is
// queued again, a read job falls back to the text road after it has
// released its snapshot.

#include <filesystem>
#include <string_view>
#include <vector>

#include "db/database.hpp"
#include "linter/diagnostic.hpp"
#include "server/document_config.hpp"

namespace quelm::server {

// The findings on the database road for the snapshot's file, which holds
// the document's text.
std::vector<linter::Diagnostic> lint_stored_document(const db::DbSnapshot& snapshot, db::SourceFile file,
                                                     const std::filesystem::path& path, const LintConfig& lint);

// The database road when the snapshot holds `text` for the path, the text
// road otherwise.
std::vector<linter::Diagnostic> lint_document(const db::DbSnapshot& snapshot, const std::filesystem::path& path,
                                              std::string_view text, const LintConfig& lint);

}  // namespace quelm::server
