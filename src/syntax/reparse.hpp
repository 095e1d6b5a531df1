#pragma once
// Incremental reparsing: the parse of an edited text from the parse of the
// text before the edit. An accepted reparse gives exactly what `parse_source`
// gives for the new text (the same tree: kinds, ranges and token texts; the
// same errors in the same order), shares every node outside what it rebuilt
// with the old tree, and leaves the old tree untouched. When it cannot be
// sure of that it declines, and the caller parses in full.
//
// Two ways of reparsing an edit, tried in order: replace one token (a
// whitespace, comment or identifier relexed in place, or the content of a
// string literal), or reparse the run of top-level statements the edit
// touches and splice it into the old root.
//
// Everything here is a pure function of its inputs and may run on any thread,
// side by side with other reparses of the same old tree.

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "syntax/parse.hpp"
#include "syntax/source_edit.hpp"

namespace quelm::syntax {

struct ReparseResult {
  ParseResult parse;
  // False when only tokens were replaced, true when a run of top-level
  // statements was reparsed (for a replayed log: by any of its edits).
  bool reparsed_subtree = false;
};

// Replays an edit log of two or more edits on the old parse, each edit
// reparsed in turn. Declines when the log is shorter, when an edit does not
// fit the text at its turn, when any edit's reparse declines, or when the
// replayed text is not `new_text`.
std::optional<ReparseResult> reparse_with_edits(std::string_view old_text, const ParseResult& old_parse,
                                                std::span<const SourceEdit> edits, std::string_view new_text);

// Reparses one edit; it must fit `old_text`, and `new_text` must be
// `old_text` with it applied.
std::optional<ReparseResult> reparse_edit(std::string_view old_text, const ParseResult& old_parse,
                                          const SourceEdit& edit, std::string_view new_text);

// The path that produced a document's parse.
enum class ParsePath : uint8_t { Unchanged, Token, Subtree, Full };

struct DocumentParse {
  ParseResult parse;
  ParsePath path;
};

// The parse of `new_text` from the previous parse of `old_text` and the
// edits the caller recorded since: the old parse when the text is unchanged,
// else the replayed log, else the one edit between the two texts, else a
// full parse. The log may be empty, stale or wrong; it is only used when it
// replays to `new_text` exactly.
DocumentParse reparse_document(std::string_view old_text, const ParseResult& old_parse,
                               std::span<const SourceEdit> edit_log, std::string_view new_text);

}  // namespace quelm::syntax
