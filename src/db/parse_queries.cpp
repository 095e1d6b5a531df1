#include "db/parse_queries.hpp"

#include "db/document_parse.hpp"

namespace quelm::db {

namespace {

// The file's text is the one tracked read; the edit log only says how to
// get from the last parse to the parse of that text.
std::shared_ptr<const ParsedDocument> parsed_document_body(const DbSnapshot& db, SourceFile file) {
  SharedText text = db.query_handle().get(SOURCE_FILE_TEXT, file);
  DocumentParseOutcome outcome = parse_with_edit_log(db.edit_log(), file.value, text);
  return std::make_shared<const ParsedDocument>(ParsedDocument{std::move(outcome.parse), outcome.mode});
}

const query::Query<DbSnapshot, SourceFile, ParsedDocument> PARSED_DOCUMENT{"parsed_document", parsed_document_body};

}  // namespace

std::shared_ptr<const ParsedDocument> parsed_document(const DbSnapshot& db, SourceFile file) {
  return PARSED_DOCUMENT.fetch(db, file);
}

syntax::SyntaxNode parsed_root(const DbSnapshot& db, SourceFile file) { return parsed_document(db, file)->root(); }

}  // namespace quelm::db
