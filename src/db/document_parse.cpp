/*
 * Gets a parse for a text from the edit log's last one where it can, and stores what it made for
 * the next call.
 */
#include "db/document_parse.hpp"

#include <memory>
#include <utility>

#include "syntax/reparse.hpp"

namespace quelm::db {

namespace {

// Unchanged would fall to the default, but the caller returns before asking for its mode.
ParseMode mode_of(syntax::ParsePath path) {
  switch (path) {
    case syntax::ParsePath::Token: return ParseMode::Token;
    case syntax::ParsePath::Subtree: return ParseMode::Subtree;
    default: return ParseMode::Full;
  }
}

}  // namespace

DocumentParseOutcome parse_with_edit_log(EditLog& log, uint32_t file, const SharedText& text) {
  std::vector<syntax::SourceEdit> pending = log.pending_edits(file);
  size_t consumed = pending.size();
  SharedParse last = log.last_parse(file);
  // Compares pointers, not bytes: an equal text in another object goes on to reparse_document,
  // which may still report Unchanged.
  if (last && last->text == text) return {std::move(last), std::nullopt};
  auto made = std::make_shared<ParseSnapshot>();
  made->text = text;
  ParseMode mode = ParseMode::Full;
  if (last) {
    syntax::DocumentParse document = syntax::reparse_document(*last->text, last->parse, pending, *text);
    if (document.path == syntax::ParsePath::Unchanged) return {std::move(last), std::nullopt};
    made->parse = std::move(document.parse);
    mode = mode_of(document.path);
    // The old tree may be its last holder's: freed here, with no lock held.
    last.reset();
  } else {
    made->parse = syntax::parse_source(*text);
  }
  SharedParse parse = std::move(made);
  // With 3 edits copied above and 2 more recorded during the reparse, consumed is 3 and the 2 stay
  // pending.
  log.store_parse(file, parse, mode, consumed);
  return {std::move(parse), mode};
}

}  // namespace quelm::db
