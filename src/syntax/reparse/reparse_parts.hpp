#pragma once
// The parts of an incremental reparse: the relex of one token, the reparse
// of a run of top-level statements, and the helpers they share. Each part
// returns the new parse when it can vouch for it, none otherwise.

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "syntax/parse.hpp"
#include "syntax/source_edit.hpp"

namespace quelm::syntax {

// ----- one token

// A token the relex of a text must produce: its kind and its end, relative to
// the start of the text.
struct ExpectedToken {
  SyntaxKind kind;
  uint32_t end;
  friend bool operator==(const ExpectedToken&, const ExpectedToken&) = default;
};

// Moves the ends of the expected tokens from `index` on by `delta`.
struct ExpectedShift {
  size_t index;
  int64_t delta;
};

// Whether `text`, lexed on its own, gives exactly the expected tokens (with
// the shift applied) and nothing more.
bool relex_range(std::string_view text, std::span<const ExpectedToken> expected,
                 std::optional<ExpectedShift> shift = std::nullopt);

// A copy of the errors, those starting at or after `threshold` moved by
// `delta`.
std::vector<ParseError> shift_errors(std::span<const ParseError> errors, uint32_t threshold, int64_t delta);

// Whether an identifier's text is one of the words the grammar gives a role
// in some places ("in", "outer", "abstract", ...): such an identifier is never
// relexed in place.
bool is_contextual_keyword(std::string_view text);

// The new parse with `token` (a whitespace, comment or identifier holding the
// edit) relexed in place.
std::optional<ParseResult> relex_in_place(std::string_view old_text, const ParseResult& old_parse,
                                          const SyntaxToken& token, const SourceEdit& edit, std::string_view new_text);

// The new parse with `token` (the string content holding the edit) relexed
// as part of its literal.
std::optional<ParseResult> relex_string_content(std::string_view old_text, const ParseResult& old_parse,
                                                const SyntaxToken& token, const SourceEdit& edit,
                                                std::string_view new_text);

// ----- a run of top-level statements

// The run of the old root's children that is reparsed.
struct ReparseRegion {
  uint32_t first = 0;  // index of its first child
  uint32_t last = 0;   // index of its last child, inclusive
  uint32_t start = 0;  // where its first child starts
  uint32_t end = 0;    // where its last child ends
  bool first_is_node = false;
  bool last_is_node = false;
  // Whitespace, newline or comment tokens.
  bool first_is_trivia = false;
  bool last_is_trivia = false;
};

// The new parse with the run of top-level children that the edit touches
// parsed again and spliced into the old root.
std::optional<ParseResult> reparse_subtree(std::string_view old_text, const ParseResult& old_parse,
                                           const SourceEdit& edit, std::string_view new_text);

// The old errors outside the region (those after it moved by `delta`) and
// the region's errors (offsets relative to the region's start) in the order
// of a full parse; none when an old error crosses an edge of the region.
std::optional<std::vector<ParseError>> merge_region_errors(std::span<const ParseError> old_errors,
                                                           std::span<const ParseError> region_errors,
                                                           const ReparseRegion& region, int64_t delta);

// A token other than whitespace, newline or comment, or a non-empty node.
bool is_significant(const tree::GreenHeader& element);

// Whether the root's children up to `limit` are closed in themselves: every
// literal they open is closed, and (for the children before index `loose`)
// their brackets pair up. A parse without errors closes all it opens, so
// only the children near an error before `limit` are looked at.
bool closed_before(const tree::GreenNode& root, std::span<const ParseError> errors, uint32_t limit, uint32_t loose);

// Whether no child of the root has start < offset < end.
bool is_top_level_boundary(const SyntaxNode& root, uint32_t offset);

}  // namespace quelm::syntax
