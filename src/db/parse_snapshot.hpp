#pragma once
// A file's text as the database shares it, and the parse the edit log keeps
// of one text: the next parse of the file starts from it.

#include <cstdint>
#include <memory>
#include <string>

#include "syntax/parse.hpp"

namespace quelm::db {

// Texts are shared and never changed: a new text is a new value, and an
// unchanged one costs a pointer comparison.
using SharedText = std::shared_ptr<const std::string>;

// How a parse was made: by replacing tokens, by reparsing a run of
// top-level statements, or from scratch. Only Full differs for the edit log.
enum class ParseMode : uint8_t { Token = 0, Subtree = 1, Full = 2 };

// Immutable once made; shared by the edit log and the parsed documents.
struct ParseSnapshot {
  syntax::ParseResult parse;  // errors and root
  SharedText text;            // the text that was parsed
};

using SharedParse = std::shared_ptr<const ParseSnapshot>;

}  // namespace quelm::db
