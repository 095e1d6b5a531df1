#pragma once
// What db_dump prints of the workspace queries, and their check against a
// fresh database that holds the same inputs.
//
//   includes PATH        include FROM -> TO | unresolved FROM "LITERAL"
//   deps PATH            deps PATH: NAMES|none
//   script PATH          program ENTRY incomplete yes|no, then file PATH in A.B|-
//   host PATH            host PATH A.B|-
//   occurrences PATH     symbol NAME A.B|- plain|macro PACKAGE, then
//                          PATH S..E def|use FLAG
//   graph                visited PATH host A.B|-, include FROM -> TO,
//                        unresolved FROM "LITERAL", cycle FROM "LITERAL" -> TO
//   refs                 as occurrences, over every workspace file

#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "db/database.hpp"
#include "db_dump_values.hpp"
#include "db_script.hpp"

namespace quelm::tools {

// A second database with the inputs of the first, made again for each
// revision it is asked about; its owner is used under a lock, by one thread
// at a time.
class FreshWorkspace {
 public:
  // Copies every input of `db` (on its owner's thread, with no snapshot alive).
  void rebuild(const db::AnalysisDatabase& db);
  // How the value of `query` for `file` on `db` differs from the fresh one.
  std::optional<std::string> check(const db::DbSnapshot& db, db::SourceFile file, DumpQuery query);

 private:
  std::mutex mutex_;
  std::optional<db::AnalysisDatabase> fresh_;
  query::Revision revision_ = 0;
};

// Fetches one workspace query (`file` is ignored for graph and refs).
FetchedValue fetch_workspace_value(const db::DbSnapshot& db, db::SourceFile file, DumpQuery query, bool describe,
                                   FreshWorkspace* fresh);

// A path as db_dump shows it: relative to the working folder when below it.
std::string shown_path(const std::filesystem::path& path);

}  // namespace quelm::tools
