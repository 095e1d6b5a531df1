#pragma once
// What db_dump prints of one fetched value, and the check of that value
// against a computation from scratch of the file's current text.

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "db/database.hpp"
#include "db_script.hpp"
#include "semantic/model.hpp"
#include "syntax/parse.hpp"

namespace quelm::tools {

// The parse and model of one text, from scratch.
struct FreshFacts {
  syntax::ParseResult parse;
  semantic::SemanticModel model;
};

// One fresh computation per file and text, shared by the threads that check
// values of the same revision.
class FreshCache {
 public:
  std::shared_ptr<const FreshFacts> facts(uint32_t file, const db::SharedText& text);

 private:
  struct Slot {
    db::SharedText text;
    std::shared_ptr<const FreshFacts> facts;
  };
  std::mutex mutex_;
  std::map<uint32_t, Slot> slots_;
};

struct FetchedValue {
  std::vector<std::string> lines;    // the value, when described
  std::optional<std::string> fault;  // how it differs from scratch, when checked
};

// Fetches one query of the file on `db`; describes the value under `path`
// when `describe` is set, and checks it when `fresh` is given. Throws
// query::Cancelled on a snapshot whose revision is being left.
FetchedValue fetch_value(const db::DbSnapshot& db, db::SourceFile file, DumpQuery query, std::string_view path,
                         bool describe, FreshCache* fresh);

}  // namespace quelm::tools
