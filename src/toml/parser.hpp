#pragma once
// The TOML 1.0 reader. Any byte string gives a document or one error with
// its byte range, never a crash: invalid UTF-8, control characters, keys and
// tables defined twice, numbers out of range and nesting beyond
// MAX_NESTING_DEPTH are all errors. The reader keeps no recursion, so input
// depth cannot exhaust the stack.
//
// The document borrows `source` (see document.hpp).

#include <string>
#include <string_view>

#include "common/result.hpp"
#include "toml/document.hpp"
#include "toml/error.hpp"

namespace quelm::toml {

using DocumentResult = Expected<Document, Error>;

DocumentResult parse_document(std::string_view source);
inline DocumentResult parse_document(const char* source) { return parse_document(std::string_view(source)); }
// The document would outlive a temporary source text.
DocumentResult parse_document(std::string&& source) = delete;

}  // namespace quelm::toml
