#pragma once
// The script that db_dump runs against the database, one step a line:
//
//   fetch parse|model|cfg|exports|free-reads|qualified-reads|docs PATH
//   fetch includes|deps|script|host|occurrences PATH
//   fetch graph|refs
//   fetch all
//   edit PATH START END "TEXT"     one byte edit, recorded as the change's edit
//   replace PATH "OLD" "NEW"       the first OLD, as its byte edit
//   text PATH "TEXT"               a whole new text, without edits
//   reload PATH                    the file read again from disk
//
// Texts are JSON strings; a path is a word, or a JSON string when it holds
// spaces, relative to the working folder. Blank lines are skipped.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "common/result.hpp"

namespace quelm::tools {

enum class DumpQuery : uint8_t {
  Parse,
  Model,
  Cfg,
  Exports,
  FreeReads,
  QualifiedReads,
  Docs,
  // The workspace queries: the first five of a file, the last two of the
  // whole workspace (they take no path).
  Includes,
  Deps,
  Script,
  Host,
  Occurrences,
  Graph,
  Refs,
};

// Whether the query takes no path.
inline bool is_workspace_wide(DumpQuery query) { return query == DumpQuery::Graph || query == DumpQuery::Refs; }

// Every query a `fetch all` fetches, in the order it fetches them.
inline constexpr DumpQuery ALL_DUMP_QUERIES[] = {DumpQuery::Parse,   DumpQuery::Model,     DumpQuery::Cfg,
                                                 DumpQuery::Exports, DumpQuery::FreeReads, DumpQuery::QualifiedReads,
                                                 DumpQuery::Docs};

// The workspace queries a `fetch all` adds, per file and then once.
inline constexpr DumpQuery WORKSPACE_FILE_QUERIES[] = {DumpQuery::Includes, DumpQuery::Deps, DumpQuery::Host,
                                                       DumpQuery::Occurrences};
inline constexpr DumpQuery WORKSPACE_WIDE_QUERIES[] = {DumpQuery::Graph, DumpQuery::Refs};

std::string_view dump_query_word(DumpQuery query);

struct FetchStep {
  std::optional<DumpQuery> query;  // none for `fetch all`
  std::string path;                // empty for `fetch all`, `graph` and `refs`
};
struct EditStep {
  std::string path;
  uint64_t start = 0;
  uint64_t end = 0;
  std::string text;
};
struct ReplaceStep {
  std::string path;
  std::string old_text;
  std::string new_text;
};
struct TextStep {
  std::string path;
  std::string text;
};
struct ReloadStep {
  std::string path;
};

using ScriptStep = std::variant<FetchStep, EditStep, ReplaceStep, TextStep, ReloadStep>;

// The steps of a script, or the first fault as "line N: WHAT".
Result<std::vector<ScriptStep>> parse_db_script(std::string_view script);

}  // namespace quelm::tools
