/*
 * Chooses the cheapest way to the parse of a new text: reuse the old parse, replay the edit log,
 * reparse one derived edit, or parse in full. Each step that declines returns nothing and hands
 * over to the next, and the last one always gives a result.
 */
#include "syntax/reparse.hpp"

namespace quelm::syntax {

std::optional<ReparseResult> reparse_with_edits(std::string_view old_text, const ParseResult& old_parse,
                                                std::span<const SourceEdit> edits, std::string_view new_text) {
  // A single edit is always derived from the two texts instead, so a stale
  // or partial record of one edit can do no harm.
  if (edits.size() < 2) return std::nullopt;
  std::string text(old_text);
  ReparseResult current{old_parse, false};
  for (const SourceEdit& edit : edits) {
    // Each edit's offsets refer to the text left by the edits before it, so it is checked against
    // that text, not the original.
    if (!edit_fits(edit, text)) return std::nullopt;
    std::string next = apply_source_edit(edit, text);
    std::optional<ReparseResult> step = reparse_edit(text, current.parse, edit, next);
    if (!step) return std::nullopt;
    current.parse = std::move(step->parse);
    // One subtree reparse marks the whole replay, whatever the later edits do.
    current.reparsed_subtree = current.reparsed_subtree || step->reparsed_subtree;
    text = std::move(next);
  }
  // Every edit may fit and reparse while the log is still stale, so only this comparison ties the
  // result to the new text.
  if (text != new_text) return std::nullopt;
  return current;
}

namespace {

DocumentParse from_reparse(ReparseResult result) {
  return {std::move(result.parse), result.reparsed_subtree ? ParsePath::Subtree : ParsePath::Token};
}

}  // namespace

DocumentParse reparse_document(std::string_view old_text, const ParseResult& old_parse,
                               std::span<const SourceEdit> edit_log, std::string_view new_text) {
  if (old_text == new_text) return {old_parse, ParsePath::Unchanged};
  if (std::optional<ReparseResult> replayed = reparse_with_edits(old_text, old_parse, edit_log, new_text))
    return from_reparse(std::move(*replayed));
  SourceEdit edit = text_edit_between(old_text, new_text);
  if (std::optional<ReparseResult> single = reparse_edit(old_text, old_parse, edit, new_text))
    return from_reparse(std::move(*single));
  return {parse_source(new_text), ParsePath::Full};
}

}  // namespace quelm::syntax
