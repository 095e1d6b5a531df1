#pragma once
// One incremental-reparse case: an old text, the edit log a caller recorded and
// the new text. The reparse fuzzer saves its first mismatch as one, the edit
// fuzz target decodes its inputs into one, and the regression tests replay
// both kinds.
//
// The saved form is byte-exact: each block is a header line, its bytes and a
// line feed.
//
//   old 5
//   x = 1
//   edit 4 5 2
//   10
//   new 6
//   x = 10

#include <cstdint>
#include <optional>
#include <random>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "common/result.hpp"
#include "syntax/reparse.hpp"

namespace quelm::tools {

struct EditCase {
  std::string old_text;
  std::vector<syntax::SourceEdit> log;
  std::string new_text;
};

// What fuzzers insert: characters, words and the openers and closers that
// change how the text around them lexes ("#=", "$(", "\"\"\"", "2e", CRLF, characters of
// two to four bytes).
std::span<const std::string_view> edit_fragments();

std::string format_edit_case(const EditCase& edit_case);
Result<EditCase> parse_edit_case(std::string_view saved);

// An input of the edit fuzz target: the old text, then optionally a 0xFF byte
// (never part of UTF-8) and an edit script of records of five bytes and a
// payload:
//   byte 0     bit 0: the payload is a fragment number rather than bytes
//   bytes 1-2  where the edit starts, as a fraction of the text (little endian)
//   byte 3     how many bytes it removes
//   byte 4     the payload's length, or the fragment number
// Offsets move back to character boundaries; the log is the records applied in
// order and the new text their result. None when the old text or a payload is
// not UTF-8. Records after the sixteenth are ignored.
std::optional<EditCase> decode_fuzz_input(std::string_view input);

// Random edits of the shapes people make, at character boundaries: mostly
// near the previous edit, as people type, sometimes anywhere; insertions of
// fragments, deletions within a line or across a few, and replacements.
class RandomEdits {
 public:
  explicit RandomEdits(uint64_t seed) : random_(seed) {}

  uint64_t pick(uint64_t bound) { return bound == 0 ? 0 : random_() % bound; }
  bool chance(uint64_t percent) { return pick(100) < percent; }

  // Where the next edit is near; a new text starts anywhere in it.
  size_t near() const { return near_; }
  void set_near(size_t at) { near_ = at; }
  void start_anywhere(const std::string& s) { near_ = pick(s.size() + 1); }

  // `at`, moved back to a character boundary of `s`.
  static size_t boundary_before(const std::string& s, size_t at);
  size_t position(const std::string& s);
  // The end of a deletion from `start`: within its line, or across 1 to 3
  // line breaks.
  size_t deletion_end(const std::string& s, size_t start);
  syntax::SourceEdit edit(const std::string& s);
  // Spoils a log of two or more edits in one of the ways a caller's
  // bookkeeping can go wrong: two edits swapped, one lost, one moved by a
  // byte, a stray edit in front.
  void spoil(std::vector<syntax::SourceEdit>& log);

 private:
  std::mt19937_64 random_;
  size_t near_ = 0;
};

// A whole decimal number, as the tools' options take them.
bool parse_whole_number(std::string_view text, uint64_t& out);

struct CaseOutcome {
  syntax::ParseResult parse;
  syntax::ParsePath path = syntax::ParsePath::Full;
  // How the document parse differs from a full parse of the new text, or how
  // the reparse changed the old tree.
  std::optional<std::string> difference;
};

// Runs the calling protocol from a full parse of the old text, or from
// `old_parse` when given, and compares its result with a full parse.
CaseOutcome check_edit_case(const EditCase& edit_case, const syntax::ParseResult* old_parse = nullptr);

}  // namespace quelm::tools
