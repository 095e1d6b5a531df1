#include "ide/format_edits.hpp"

#include <algorithm>

#include "common/utf8.hpp"
#include "formatter/format.hpp"
#include "syntax/parse.hpp"
#include "text/line_diff.hpp"

namespace quelm::ide {
namespace {

// Old lines [old_start, old_end) become new lines [new_start, new_end).
struct Hunk {
  uint32_t old_start = 0;
  uint32_t old_end = 0;
  uint32_t new_start = 0;
  uint32_t new_end = 0;
};

protocol::TextEdit replacement_edit(const text::LineIndex& index, uint64_t start, uint64_t end, std::string text,
                                    text::PositionEncoding encoding) {
  return protocol::TextEdit{protocol::lsp_range(index, start, end, encoding), std::move(text)};
}

// The old and the new text of a diff, split into lines, with what turns
// their line numbers into the client's positions.
struct HunkTexts {
  const text::LineIndex& index;
  uint64_t base = 0;  // where the old text starts in the text of `index`
  std::span<const uint64_t> old_offsets;
  std::span<const uint64_t> new_offsets;
  std::string_view new_text;
  text::PositionEncoding encoding;
};

std::vector<protocol::TextEdit> hunk_edits(const HunkTexts& texts, std::span<const Hunk> hunks) {
  std::vector<protocol::TextEdit> edits;
  edits.reserve(hunks.size());
  for (const Hunk& hunk : hunks) {
    uint64_t new_start = texts.new_offsets[hunk.new_start];
    std::string_view replacement = texts.new_text.substr(new_start, texts.new_offsets[hunk.new_end] - new_start);
    edits.push_back(replacement_edit(texts.index, texts.base + texts.old_offsets[hunk.old_start],
                                     texts.base + texts.old_offsets[hunk.old_end], std::string(replacement),
                                     texts.encoding));
  }
  return edits;
}

// Appends a hunk, joined to the last one when they meet on both sides.
void push_hunk(std::vector<Hunk>& hunks, Hunk hunk) {
  if (!hunks.empty() && hunks.back().old_end == hunk.old_start && hunks.back().new_end == hunk.new_start) {
    hunks.back().old_end = hunk.old_end;
    hunks.back().new_end = hunk.new_end;
    return;
  }
  hunks.push_back(hunk);
}

// Runs of changes that meet on both sides (a deletion right before an
// insertion) are one hunk; an unchanged line between two keeps them apart.
std::vector<Hunk> changed_hunks(std::span<const text::DiffOp> ops) {
  std::vector<Hunk> hunks;
  for (const text::DiffOp& op : ops) {
    if (op.kind == text::DiffOpKind::Equal) continue;
    push_hunk(hunks, {op.old_index, op.old_index + op.old_length, op.new_index, op.new_index + op.new_length});
  }
  return hunks;
}

// The changed runs of lines between two texts.
struct LineChanges {
  LineChanges(std::string_view old_text, std::string_view new_text)
      : diff(text::line_diff(old_text, new_text)),
        old_offsets(line_offsets(diff.old_lines)),
        new_offsets(line_offsets(diff.new_lines)),
        hunks(changed_hunks(diff.ops)) {}

  // Two or more runs that together replace more than half of the old text:
  // one replacement serves the client better.
  bool too_large_for_line_edits(size_t old_size) const {
    uint64_t changed = 0;
    for (const Hunk& hunk : hunks) changed += old_offsets[hunk.old_end] - old_offsets[hunk.old_start];
    return hunks.size() >= 2 && static_cast<double>(old_size) / 2 < static_cast<double>(changed);
  }

  text::LineDiff diff;
  std::vector<uint64_t> old_offsets;
  std::vector<uint64_t> new_offsets;
  std::vector<Hunk> hunks;
};

// The lines of a text, each with its "\n"; text after the last one is a
// last line without it.
std::vector<std::string_view> text_lines(std::string_view text) {
  std::vector<std::string_view> lines;
  for (size_t start = 0; start < text.size();) {
    size_t end = std::min(text.find('\n', start), text.size() - 1) + 1;
    lines.push_back(text.substr(start, end - start));
    start = end;
  }
  return lines;
}

bool is_blank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v'; }

// One line for each line, without its blanks: a line that formatting only
// re-indented or re-spaced reads the same as its new form.
std::string lines_without_blanks(std::span<const std::string_view> lines) {
  std::string out;
  out.reserve(line_offsets(lines).back() + lines.size());
  for (std::string_view line : lines) {
    for (char c : line)
      if (!is_blank(c)) out += c;
    out += '\n';
  }
  return out;
}

// The old lines [first, last] whose start lies within `target`; first > last
// when none does.
struct TargetLines {
  size_t first = 1;
  size_t last = 0;
  bool holds(size_t line) const { return first <= line && line <= last; }
};

TargetLines lines_in(std::span<const uint64_t> old_offsets, uint64_t base, syntax::TextRange target) {
  TargetLines lines;
  bool found = false;
  for (size_t line = 0; line + 1 < old_offsets.size(); ++line) {
    uint64_t start = base + old_offsets[line];
    if (start < target.start || start > target.end) continue;
    if (!found) lines.first = line;
    found = true;
    lines.last = line;
  }
  return lines;
}

// The changes to the target's lines, from a diff of the lines without their
// blanks: a line whose words stay pairs with its new form, so a change of
// indentation next to the target never drags the target's lines along. A
// change that joins or splits lines is taken only when all the lines it
// replaces are the target's, and an insertion only after a target line.
std::vector<Hunk> target_hunks(std::span<const text::DiffOp> ops, std::span<const std::string_view> old_lines,
                               std::span<const std::string_view> new_lines, TargetLines target) {
  std::vector<Hunk> hunks;
  for (const text::DiffOp& op : ops) {
    if (op.kind == text::DiffOpKind::Equal) {
      for (uint32_t k = 0; k < op.old_length; ++k) {
        uint32_t old_line = op.old_index + k;
        uint32_t new_line = op.new_index + k;
        if (target.holds(old_line) && old_lines[old_line] != new_lines[new_line])
          push_hunk(hunks, {old_line, old_line + 1, new_line, new_line + 1});
      }
      continue;
    }
    bool inside = op.old_length == 0 ? op.old_index > 0 && target.holds(op.old_index - 1)
                                     : target.holds(op.old_index) && target.holds(op.old_index + op.old_length - 1);
    if (inside)
      push_hunk(hunks, {op.old_index, op.old_index + op.old_length, op.new_index, op.new_index + op.new_length});
  }
  return hunks;
}

// The edits from `old_text`, at byte `base` of the text of `index`, to
// `new_text` on the lines of `target` alone.
std::vector<protocol::TextEdit> target_line_edits(const text::LineIndex& index, uint64_t base,
                                                  std::string_view old_text, std::string_view new_text,
                                                  syntax::TextRange target, text::PositionEncoding encoding) {
  std::vector<std::string_view> old_lines = text_lines(old_text);
  std::vector<std::string_view> new_lines = text_lines(new_text);
  std::vector<uint64_t> old_offsets = line_offsets(old_lines);
  std::vector<uint64_t> new_offsets = line_offsets(new_lines);
  std::string old_words = lines_without_blanks(old_lines);
  std::string new_words = lines_without_blanks(new_lines);
  text::LineDiff words = text::line_diff(old_words, new_words);
  std::vector<Hunk> hunks = target_hunks(words.ops, old_lines, new_lines, lines_in(old_offsets, base, target));
  return hunk_edits({index, base, old_offsets, new_offsets, new_text, encoding}, hunks);
}

// The offset clamped to the text and moved back to the start of the
// character it falls in: positions are only defined at character starts.
uint64_t character_start_at(std::string_view text, uint64_t offset) {
  offset = std::min<uint64_t>(offset, text.size());
  while (offset > 0 && !utf8::is_char_boundary(text, offset)) --offset;
  return offset;
}

}  // namespace

std::vector<uint64_t> line_offsets(std::span<const std::string_view> lines) {
  std::vector<uint64_t> offsets;
  offsets.reserve(lines.size() + 1);
  uint64_t at = 0;
  offsets.push_back(at);
  for (std::string_view line : lines) offsets.push_back(at += line.size());
  return offsets;
}

std::optional<std::vector<protocol::TextEdit>> format_text_for_lsp(const text::LineIndex& index, uint64_t base,
                                                                   std::string_view old_text, std::string_view new_text,
                                                                   text::PositionEncoding encoding) {
  LineChanges changes(old_text, new_text);
  if (changes.too_large_for_line_edits(old_text.size())) return std::nullopt;
  return hunk_edits({index, base, changes.old_offsets, changes.new_offsets, new_text, encoding}, changes.hunks);
}

std::vector<protocol::TextEdit> format_document_edits(const text::LineIndex& index, std::string formatted,
                                                      text::PositionEncoding encoding) {
  std::string_view text = index.text();
  if (formatted == text) return {};
  std::optional<std::vector<protocol::TextEdit>> edits = format_text_for_lsp(index, 0, text, formatted, encoding);
  if (edits) return std::move(*edits);
  return {replacement_edit(index, 0, text.size(), std::move(formatted), encoding)};
}

std::vector<protocol::TextEdit> range_format_edits(const text::LineIndex& index, format::RangeFormat result,
                                                   text::PositionEncoding encoding) {
  std::string_view text = index.text();
  syntax::TextRange source = result.replaced;
  bool valid = source.start <= source.end && source.end <= text.size() && utf8::is_char_boundary(text, source.start) &&
               utf8::is_char_boundary(text, source.end);
  if (valid) {
    std::string_view slice = text.substr(source.start, source.end - source.start);
    if (slice == result.text) return {};
    // The text lays out more lines than the range reached: only theirs change.
    if (!result.target.contains_range(source))
      return target_line_edits(index, source.start, slice, result.text, result.target, encoding);
    LineChanges changes(slice, result.text);
    std::span<const Hunk> hunks = changes.hunks;
    // Many large runs: one edit from the first changed line to the last, so
    // that the unchanged lines around them stay as they are.
    Hunk spanned{};
    if (changes.too_large_for_line_edits(slice.size())) {
      spanned = {hunks.front().old_start, hunks.back().old_end, hunks.front().new_start, hunks.back().new_end};
      hunks = std::span<const Hunk>(&spanned, 1);
    }
    return hunk_edits({index, source.start, changes.old_offsets, changes.new_offsets, result.text, encoding}, hunks);
  }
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
  return syntax::TextRange{std::min(first, second), std::max(first, second)};
}

Expected<std::vector<protocol::TextEdit>, format::FormatError> format_tree_range_edits(
    const text::LineIndex& index, const syntax::ParseResult& parse, const protocol::LspRange& range,
    const format::FormatOptions& options, text::PositionEncoding encoding) {
  syntax::TextRange offsets = lsp_range_to_offsets(index, range, encoding);
  format::RangeFormatResult formatted =
      format::format_tree_range(parse.root, offsets.start, offsets.end, options, parse.errors);
  if (!formatted) return std::unexpected(std::move(formatted.error()));
  if (!*formatted) return std::vector<protocol::TextEdit>{};
  return range_format_edits(index, std::move(**formatted), encoding);
}

std::optional<std::vector<protocol::TextEdit>> format_range(const text::LineIndex& index,
                                                            const protocol::LspRange& range,
                                                            const format::FormatOptions& options,
                                                            text::PositionEncoding encoding) {
  syntax::ParseResult parse = syntax::parse_source(index.text());
  auto edits = format_tree_range_edits(index, parse, range, options, encoding);
  if (!edits) return std::nullopt;
  return std::move(*edits);
}

}  // namespace quelm::ide
