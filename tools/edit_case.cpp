/*
 * Turns edit cases into bytes and back, makes new ones from fuzz input or random numbers, and
 * checks a reparse against a full parse. Saved text goes through a block reader that consumes it
 * front to back, while fuzz input is replayed record by record on a running text, so each logged
 * edit has offsets in the text left by the edits before it. The random generator keeps one
 * position between calls, which makes its edits cluster. The check takes a case from either source
 * and reports the first disagreement it finds as text.
 */
#include "edit_case.hpp"

#include <algorithm>
#include <charconv>
#include <utility>

#include <fmt/format.h>

#include "common/utf8.hpp"
#include "syntax/parse.hpp"
#include "syntax/parse_difference.hpp"

namespace quelm::tools {
namespace {

// Puts the byte count last in the header, after any numbers already in `header`. Since the reader
// goes by that count, the bytes may themselves contain line feeds or text that looks like a
// header.
void append_block(std::string& out, std::string_view header, std::string_view bytes) {
  fmt::format_to(std::back_inserter(out), "{} {}\n", header, bytes.size());
  out.append(bytes).push_back('\n');
}

// Reads one block: "<tag> <numbers...>\n<bytes>\n", the last number being the
// byte count.
class BlockReader {
 public:
  explicit BlockReader(std::string_view saved) : rest_(saved) {}

  bool done() const { return rest_.empty(); }

  Result<std::vector<uint64_t>> header(std::string_view tag) {
    size_t line_end = rest_.find('\n');
    if (line_end == std::string_view::npos) return failure("edit case: missing the line of '{}'", tag);
    std::string_view line = rest_.substr(0, line_end);
    if (!line.starts_with(tag) || line.size() <= tag.size() || line[tag.size()] != ' ')
      return failure("edit case: expected '{}', found '{}'", tag, line);
    std::vector<uint64_t> numbers;
    // Splits on single spaces. Two spaces in a row leave an empty field, which from_chars rejects,
    // and a sign or a trailing letter fails the check that the whole field was used.
    for (std::string_view field = line.substr(tag.size() + 1); !field.empty();) {
      size_t space = std::min(field.find(' '), field.size());
      uint64_t value = 0;
      auto [at, error] = std::from_chars(field.data(), field.data() + space, value);
      if (error != std::errc() || at != field.data() + space) return failure("edit case: bad number in '{}'", line);
      numbers.push_back(value);
      field.remove_prefix(std::min(space + 1, field.size()));
    }
    rest_.remove_prefix(line_end + 1);
    return numbers;
  }

  Result<std::string> bytes(uint64_t count) {
    // The line feed after the block must exist too, so a count equal to what is left already
    // fails. Comparing this way, without computing count + 1 first, also keeps a huge count from
    // wrapping around.
    if (count >= rest_.size() || rest_[count] != '\n') return failure("edit case: a block is cut short");
    std::string out(rest_.substr(0, count));
    rest_.remove_prefix(count + 1);
    return out;
  }

  bool at(std::string_view tag) const { return rest_.starts_with(tag); }

 private:
  std::string_view rest_;
};

size_t boundary_at_or_before(std::string_view text, size_t offset) {
  offset = std::min(offset, text.size());
  while (!utf8::is_char_boundary(text, offset)) --offset;
  return offset;
}

}  // namespace

// clang-format off
constexpr std::string_view FRAGMENTS[] = {
    "a", "x", "foo", "bar_1", "0", "1", "12", "e", "2e", "1f", "0x", "1.5", "+", "-", "*", "/", "=", "==", "->",
    "::", ".", "'", ",", ";", ":", "<:", "(", ")", "[", "]", "{", "}", "\"", "\"\"\"", "`", "#", "#=", "=#",
    "#= c =#", "# c\n", "$(", "$", "\\", " ", "  ", "\t", "\n", "\r\n", "\r", "\xC3\xA9", "\xE2\x88\x88",
    "\xF0\x9F\x98\x80", "end", "begin", "function f()", "if", "in", "type", "@m", "!", "&&", "...", "r\"", "\"s\"",
    "\"$x\"",
};
// clang-format on

std::span<const std::string_view> edit_fragments() { return FRAGMENTS; }

std::string format_edit_case(const EditCase& edit_case) {
  std::string out;
  append_block(out, "old", edit_case.old_text);
  for (const syntax::SourceEdit& edit : edit_case.log)
    append_block(out, fmt::format("edit {} {}", edit.start, edit.end), edit.text);
  append_block(out, "new", edit_case.new_text);
  return out;
}

Result<EditCase> parse_edit_case(std::string_view saved) {
  BlockReader reader(saved);
  EditCase edit_case;
  Result<std::vector<uint64_t>> header = reader.header("old");
  if (!header) return std::unexpected(header.error());
  Result<std::string> bytes = reader.bytes(header->back());
  if (!bytes) return std::unexpected(bytes.error());
  edit_case.old_text = std::move(*bytes);
  // Any other tag ends the log and must then pass as the "new" header below, so an unknown block
  // is reported there.
  while (reader.at("edit ")) {
    header = reader.header("edit");
    if (!header) return std::unexpected(header.error());
    if (header->size() != 3) return failure("edit case: an edit needs its start, end and length");
    bytes = reader.bytes(header->back());
    if (!bytes) return std::unexpected(bytes.error());
    edit_case.log.push_back({(*header)[0], (*header)[1], std::move(*bytes)});
  }
  header = reader.header("new");
  if (!header) return std::unexpected(header.error());
  bytes = reader.bytes(header->back());
  if (!bytes) return std::unexpected(bytes.error());
  edit_case.new_text = std::move(*bytes);
  if (!reader.done()) return failure("edit case: bytes after the new text");
  return edit_case;
}

std::optional<EditCase> decode_fuzz_input(std::string_view input) {
  // Without a 0xFF byte the whole input is the old text, the script is empty and the new text
  // equals the old.
  size_t split = std::min(input.find('\xFF'), input.size());
  EditCase edit_case{std::string(input.substr(0, split)), {}, {}};
  if (utf8::first_invalid(edit_case.old_text)) return std::nullopt;
  std::string_view script = input.substr(std::min(split + 1, input.size()));
  std::string text = edit_case.old_text;
  while (script.size() >= 5 && edit_case.log.size() < 16) {
    auto byte = [&](size_t i) { return static_cast<unsigned char>(script[i]); };
    bool fragment = byte(0) & 1;
    uint64_t fraction = byte(1) | (uint64_t{byte(2)} << 8);
    // Multiplies before shifting. For a text of 9 bytes, the fraction 32768 gives 32768 * 10 >> 16
    // = 5, and 65535 gives 9, so the + 1 is what makes an edit at the very end reachable.
    size_t start = boundary_at_or_before(text, fraction * (text.size() + 1) >> 16);
    // Since `start` is itself a boundary, moving back from a later offset cannot pass it, and the
    // range is never reversed.
    size_t end = boundary_at_or_before(text, start + byte(3));
    std::string inserted;
    if (fragment) {
      inserted = FRAGMENTS[byte(4) % std::size(FRAGMENTS)];
      script.remove_prefix(5);
    } else {
      // A payload longer than the remaining script is cut short rather than refused. The loop
      // condition guarantees the five header bytes, so the subtraction cannot wrap.
      size_t length = std::min<size_t>(byte(4), script.size() - 5);
      inserted = script.substr(5, length);
      script.remove_prefix(5 + length);
      if (utf8::first_invalid(inserted)) return std::nullopt;
    }
    syntax::SourceEdit edit{start, end, std::move(inserted)};
    // Applied before the edit is moved into the log, because the move takes its text away.
    text = syntax::apply_source_edit(edit, text);
    edit_case.log.push_back(std::move(edit));
  }
  edit_case.new_text = std::move(text);
  return edit_case;
}

CaseOutcome check_edit_case(const EditCase& edit_case, const syntax::ParseResult* old_parse) {
  // Declared outside the branch so that `old_parse` still points to a living result when the
  // reparse and the last check use it.
  syntax::ParseResult own;
  if (!old_parse) {
    own = syntax::parse_source(edit_case.old_text);
    old_parse = &own;
  }
  syntax::DocumentParse document =
      syntax::reparse_document(edit_case.old_text, *old_parse, edit_case.log, edit_case.new_text);
  std::optional<std::string> difference =
      syntax::parse_difference(document.parse, syntax::parse_source(edit_case.new_text));
  CaseOutcome outcome{std::move(document.parse), document.path, std::move(difference)};
  // Looks at the old tree after the reparse, so a reparse that gives the right result but damages
  // its input still counts as a failure. A difference already found is kept.
  if (!outcome.difference && old_parse->root.text() != edit_case.old_text)
    outcome.difference = "the reparse changed the old tree";
  return outcome;
}

bool parse_whole_number(std::string_view text, uint64_t& out) {
  // Requires the number to fill the text: "12x" returns false although `out` is already 12. Empty
  // text, signs and values beyond 64 bits fail as well.
  auto [at, error] = std::from_chars(text.data(), text.data() + text.size(), out);
  return error == std::errc() && at == text.data() + text.size();
}

size_t RandomEdits::boundary_before(const std::string& s, size_t at) {
  at = std::min(at, s.size());
  while (!utf8::is_char_boundary(s, at)) --at;
  return at;
}

size_t RandomEdits::position(const std::string& s) {
  size_t at = chance(70) ? near_ + pick(81) : pick(s.size() + 1);
  // Centres the near picks: with `near_` at 100, the sum is 100 to 180 and the result 60 to 140.
  // Sums up to 40 become 0 instead of wrapping.
  at = at > 40 ? at - 40 : 0;
  return boundary_before(s, at);
}

size_t RandomEdits::deletion_end(const std::string& s, size_t start) {
  size_t end = start;
  if (chance(60)) {
    // Takes 1 to 8 bytes but stops before a line feed, so a start right at one deletes nothing.
    size_t limit = std::min(s.size(), start + 1 + pick(8));
    while (end < limit && s[end] != '\n') ++end;
  } else {
    for (uint64_t lines = 1 + pick(3); lines > 0 && end < s.size(); --lines) {
      size_t line_feed = s.find('\n', end);
      end = line_feed == std::string::npos ? s.size() : line_feed + 1;
    }
    // Up to 5 bytes of the following line go too, so the deletion need not end at a line start.
    end = std::min(s.size(), end + pick(6));
  }
  return boundary_before(s, end);
}

syntax::SourceEdit RandomEdits::edit(const std::string& s) {
  size_t start = position(s);
  // One roll picks the shape: 0 to 4 inserts, 5 to 7 deletes, 8 and 9 replace, that is 50, 30 and
  // 20 percent.
  uint64_t roll = pick(10);
  size_t end = roll < 5 ? start : deletion_end(s, start);
  std::string inserted;
  std::span<const std::string_view> fragments = edit_fragments();
  if (roll < 5 || roll >= 8) inserted = fragments[pick(fragments.size())];
  near_ = start;
  return {start, end, inserted};
}

// Changes only the log, so the caller's texts stay as they were and no longer have to agree with
// it. Two edits are the minimum: with one, the swap would index past the end.
void RandomEdits::spoil(std::vector<syntax::SourceEdit>& log) {
  switch (pick(4)) {
    case 0: std::swap(log[0], log[1 + pick(log.size() - 1)]); break;
    case 1: log.erase(log.begin() + static_cast<ptrdiff_t>(pick(log.size()))); break;
    case 2: {
      syntax::SourceEdit& edit = log[pick(log.size())];
      // Moving only the end widens the range by a byte, while moving both shifts it. Neither is
      // clamped to the text or to a character boundary.
      ++edit.end;
      if (chance(50)) ++edit.start;
      break;
    }
    default: log.insert(log.begin(), syntax::SourceEdit{0, 0, "#"});
  }
}

}  // namespace quelm::tools
