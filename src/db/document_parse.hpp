#pragma once
// How a file's parse is computed from its text and its edit log: the last
// parse when the text is the one last parsed, else a reparse from it over
// the pending edits or the one edit between the two texts, else a full
// parse. The log changes how the parse is computed, never what: every road
// gives what a full parse of the text gives.

#include <optional>

#include "db/edit_log.hpp"
#include "db/parse_snapshot.hpp"

namespace quelm::db {

struct DocumentParseOutcome {
  SharedParse parse;
  // How the parse was made and stored; none when the last parse was
  // returned and nothing was stored.
  std::optional<ParseMode> mode;
};

// Reads the pending edits (n of them), then the last parse, reparses with no
// lock held and stores the new parse as consuming those n edits.
DocumentParseOutcome parse_with_edit_log(EditLog& log, uint32_t file, const SharedText& text);

}  // namespace quelm::db
