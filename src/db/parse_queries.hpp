#pragma once
// The parse of a source file, reparsed incrementally from its last parse and
// the edits recorded since, whenever that is possible. Every tree-based
// query and feature starts here.

#include <memory>
#include <optional>
#include <vector>

#include "db/database.hpp"
#include "db/parse_snapshot.hpp"
#include "syntax/parse.hpp"

namespace quelm::db {

struct ParsedDocument {
  SharedParse parse;  // the errors, the root and the text parsed
  // How this run made it: none when the last parse was taken back unchanged
  // (the text returned to it), else as stored in the edit log.
  std::optional<ParseMode> mode;

  const std::vector<syntax::ParseError>& errors() const { return parse->parse.errors; }
  const syntax::SyntaxNode& root() const { return parse->parse.root; }
};

// No equality: every run counts as a change for its readers.
std::shared_ptr<const ParsedDocument> parsed_document(const DbSnapshot& db, SourceFile file);
// The root of the file's parsed_document, as a handle of its own.
syntax::SyntaxNode parsed_root(const DbSnapshot& db, SourceFile file);

}  // namespace quelm::db
