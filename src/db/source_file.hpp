#pragma once
// Source files, the database's input per analysed file: its normalised
// absolute path and its shared text. A SourceFile is the engine's input id;
// the first file of a database is 0, the next 1, and so on.

#include <string>

#include "db/parse_snapshot.hpp"
#include "query/engine.hpp"

namespace quelm::db {

struct SourceFileTag;
using SourceFile = query::InputId<SourceFileTag>;

inline const query::InputKind<SourceFileTag> SOURCE_FILE{"SourceFile"};
// The path_key of the file's path.
inline const query::Field<SourceFileTag, std::string> SOURCE_FILE_PATH{SOURCE_FILE, "path"};
inline const query::Field<SourceFileTag, std::string> SOURCE_FILE_TEXT{SOURCE_FILE, "text"};

}  // namespace quelm::db
