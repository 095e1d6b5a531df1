/*
 * Turns formatter output into the text edits a client applies. The old and new text are compared
 * by line, neighbouring changes become hunks, and each hunk becomes one edit; when too much has
 * changed, a single edit replaces the whole text or range instead. Formatting a range first maps
 * the client's positions to byte offsets and runs the formatter on the tree, then goes through the
 * same comparison on the slice it replaced. Offsets are bytes inside, and become positions in the
 * client's encoding just as an edit is built.
 */
#include "server/format_edits.hpp"

#include <algorithm>

#include "common/utf8.hpp"
#include "formatter/format.hpp"
#include "syntax/parse.hpp"
#include "text/line_diff.hpp"

namespace quelm::server {
namespace {

// Old lines [old_start, old_end) become new lines [new_start, new_end).
struct Hunk {
  uint32_t old_start = 0;
  uint32_t old_end = 0;
  uint32_t new_start = 0;
  uint32_t new_end = 0;
};

protocol::LspPosition client_position(const text::LineIndex& index, uint64_t offset, text::PositionEncoding encoding) {
  text::LinePosition position = text::offset_to_position(index, offset, encoding);
  return protocol::LspPosition{static_cast<uint32_t>(position.line), static_cast<uint32_t>(position.character)};
}

protocol::LspRange client_range(const text::LineIndex& index, uint64_t start, uint64_t end,
                                text::PositionEncoding encoding) {
  return protocol::LspRange{client_position(index, start, encoding), client_position(index, end, encoding)};
}

// Runs of changes that meet on both sides (a deletion right before an
// insertion) are one hunk; an unchanged line between two keeps them apart.
std::vector<Hunk> changed_hunks(std::span<const text::DiffOp> ops) {
  std::vector<Hunk> hunks;
  for (const text::DiffOp& op : ops) {
    if (op.kind == text::DiffOpKind::Equal) continue;
    Hunk hunk{op.old_index, op.old_index + op.old_length, op.new_index, op.new_index + op.new_length};
    if (!hunks.empty() && hunks.back().old_end == hunk.old_start && hunks.back().new_end == hunk.new_start) {
      hunks.back().old_end = hunk.old_end;
      hunks.back().new_end = hunk.new_end;
      continue;
    }
    hunks.push_back(hunk);
  }
  return hunks;
}

protocol::TextEdit replacement_edit(const text::LineIndex& index, uint64_t start, uint64_t end, std::string text,
                              text::PositionEncoding encoding) {
  return protocol::TextEdit{client_range(index, start, end, encoding), std::move(text)};
}

// The offset clamped to the text and moved back to the start of the
// character it falls in: positions are only defined at character starts.
uint64_t character_start_at(std::string_view text, uint64_t offset) {
  // Clamped first, so that the boundary test below stays within the text. In "é", which takes two
  // bytes, offset 1 moves back to 0.
  offset = std::min<uint64_t>(offset, text.size());
  while (offset > 0 && !utf8::is_char_boundary(text, offset)) --offset;
  return offset;
}

}  // namespace

// Gives one offset more than there are lines, so that a hunk's end, which may equal the line
// count, is a valid index. Lines of 3 and 1 bytes give 0, 3, 4.
std::vector<uint64_t> line_offsets(std::span<const std::string_view> lines) {
  std::vector<uint64_t> offsets;
  offsets.reserve(lines.size() + 1);
  uint64_t at = 0;
  offsets.push_back(at);
  for (std::string_view line : lines) offsets.push_back(at += line.size());
  return offsets;
}

// `old_text` must be the part of the index's text that starts at byte `base`. An empty list means
// nothing changed; no list means that the caller should replace the whole of `old_text` with one
// edit.
std::optional<std::vector<protocol::TextEdit>> format_text_for_lsp(const text::LineIndex& index, uint64_t base,
                                                                   std::string_view old_text,
                                                                   std::string_view new_text,
                                                                   text::PositionEncoding encoding) {
  text::LineDiff diff = text::line_diff(old_text, new_text);
  std::vector<uint64_t> old_offsets = line_offsets(diff.old_lines);
  std::vector<uint64_t> new_offsets = line_offsets(diff.new_lines);
  std::vector<Hunk> hunks = changed_hunks(diff.ops);
  std::vector<protocol::TextEdit> edits;
  if (hunks.empty()) return edits;
  uint64_t changed = 0;
  // Counts the old bytes that are replaced or deleted; a pure insertion adds 0.
  for (const Hunk& hunk : hunks) changed += old_offsets[hunk.old_end] - old_offsets[hunk.old_start];
  // One hunk is kept whatever its size. With two or more, of 100 old bytes 50 changed still give
  // separate edits, while 51 give none.
  if (hunks.size() >= 2 && static_cast<double>(old_text.size()) / 2 < static_cast<double>(changed))
    return std::nullopt;
  edits.reserve(hunks.size());
  for (const Hunk& hunk : hunks) {
    uint64_t new_start = new_offsets[hunk.new_start];
    std::string_view replacement = new_text.substr(new_start, new_offsets[hunk.new_end] - new_start);
    // The ranges all refer to the text before any edit, as the protocol wants, so earlier hunks do
    // not shift later ones.
    edits.push_back(replacement_edit(index, base + old_offsets[hunk.old_start], base + old_offsets[hunk.old_end],
                               std::string(replacement), encoding));
  }
  return edits;
}

std::vector<protocol::TextEdit> format_document_edits(const text::LineIndex& index, std::string formatted,
                                                      text::PositionEncoding encoding) {
  std::string_view text = index.text();
  if (formatted == text) return {};
  std::optional<std::vector<protocol::TextEdit>> edits = format_text_for_lsp(index, 0, text, formatted, encoding);
  if (edits) return std::move(*edits);
  // Reached when the changes are too many for separate edits.
  return {replacement_edit(index, 0, text.size(), std::move(formatted), encoding)};
}

std::vector<protocol::TextEdit> range_format_edits(const text::LineIndex& index, format::RangeFormat result,
                                                   text::PositionEncoding encoding) {
  std::string_view text = index.text();
  syntax::TextRange source = result.replaced;
  // The order of the tests matters: once start and end are known to lie in order within the text,
  // the boundary tests and the `substr` below get offsets in range.
  bool valid = source.start <= source.end && source.end <= text.size() && utf8::is_char_boundary(text, source.start) &&
               utf8::is_char_boundary(text, source.end);
  if (valid) {
    std::string_view slice = text.substr(source.start, source.end - source.start);
    if (slice == result.text) return {};
    std::optional<std::vector<protocol::TextEdit>> edits =
        format_text_for_lsp(index, source.start, slice, result.text, encoding);
    if (edits) return std::move(*edits);
  }
  // Serves both a range that does not fit the text, whose ends are moved to character starts, and
  // a valid one with too many changes, whose ends already are such starts.
  return {replacement_edit(index, character_start_at(text, source.start), character_start_at(text, source.end),
                           std::move(result.text), encoding)};
}

syntax::TextRange lsp_range_to_offsets(const text::LineIndex& index, const protocol::LspRange& range,
                                       text::PositionEncoding encoding) {
  auto offset = [&](const protocol::LspPosition& position) {
    return static_cast<uint32_t>(text::position_to_offset(index, position.line, position.character, encoding));
  };
  uint32_t first = offset(range.start);
  uint32_t second = offset(range.end);
  // A client's range may run backwards: offsets 9 and 4 give 4 to 9.
  return syntax::TextRange{std::min(first, second), std::max(first, second)};
}

Expected<std::vector<protocol::TextEdit>, format::FormatError> format_tree_range_edits(
    const text::LineIndex& index, const syntax::SyntaxNode& root, const protocol::LspRange& range,
    const format::FormatOptions& options, text::PositionEncoding encoding) {
  syntax::TextRange offsets = lsp_range_to_offsets(index, range, encoding);
  format::RangeFormatResult formatted = format::format_tree_range(root, offsets.start, offsets.end, options);
  if (!formatted) return std::unexpected(std::move(formatted.error()));
  // The formatter can succeed and still have nothing to replace, which is an empty list and not an
  // error.
  if (!*formatted) return std::vector<protocol::TextEdit>{};
  return range_format_edits(index, std::move(**formatted), encoding);
}

std::optional<std::vector<protocol::TextEdit>> format_range(const text::LineIndex& index,
                                                            const protocol::LspRange& range,
                                                            const format::FormatOptions& options,
                                                            text::PositionEncoding encoding) {
  syntax::ParseResult parse = syntax::parse_source(index.text());
  auto edits = format_tree_range_edits(index, parse.root, range, options, encoding);
  // The formatter's error is dropped here: no value means it failed, an empty list that there is
  // nothing to change.
  if (!edits) return std::nullopt;
  return std::move(*edits);
}

}  // namespace quelm::server
