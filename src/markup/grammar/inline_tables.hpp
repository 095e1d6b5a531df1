#pragma once
// The searches of the inline parser, answered from tables built once per
// top-level range, so that no trigger scans to the range's end. Every rule
// of the inline parser looks for the first of something after a position and
// before the end of the range being parsed, which is the top-level range or
// a range inside it (the content of emphasis or of a link text):
//   - the first occurrence of a fixed string (">", "]", "$", "@", "*", "**",
//     "_", "__", "://") or of a white-space character;
//   - the bracket or parenthesis that `find_matching_bracket` matches;
//   - the end of a backtick run, and the first later run at least as long.
// Each table is built on first use, in one pass over the top-level range; a
// search with a smaller limit takes the answer for the whole range when it
// lies before the limit. The tables keep their memory from range to range.
//
// In plain mode every search scans the text instead, as the rules are
// written: the tests compare the two.

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "markup/grammar/first_at_least.hpp"

namespace quelm::syntax::markup {

enum class Needle : uint8_t {
  GREATER,
  CLOSE_BRACKET,
  DOLLAR,
  AT,
  STAR,
  STAR_PAIR,
  UNDERSCORE,
  UNDERSCORE_PAIR,
  SCHEME
};
inline constexpr size_t NEEDLE_COUNT = 9;

class InlineTables {
 public:
  // Starts the top-level range text[start, end): the tables of the previous
  // range are dropped.
  void reset(std::string_view text, uint32_t start, uint32_t end);
  void set_plain(bool plain) { plain_ = plain; }

  // The first position p >= from where the needle's string lies wholly before `limit`.
  std::optional<uint32_t> find(Needle needle, uint32_t from, uint32_t limit);
  // The first character at or after `from` and before `limit` that is white
  // space (ASCII or Unicode).
  std::optional<uint32_t> find_white_space(uint32_t from, uint32_t limit);
  // For the "[" or "(" at `open`: what `find_matching_bracket` gives from
  // open + 1 with this limit.
  std::optional<uint32_t> matching_bracket(uint32_t open, uint32_t limit);
  // The end of the backtick run that holds `position`, at most `limit`.
  uint32_t backtick_run_end(uint32_t position, uint32_t limit);
  // The first position p >= from where `length` backticks lie before `limit`.
  std::optional<uint32_t> find_backticks(uint32_t from, uint32_t length, uint32_t limit);

 private:
  struct PositionList {
    bool built = false;
    std::vector<uint32_t> positions;
    // Where the last search ended: searches mostly move forward.
    size_t cursor = 0;

    // The first position at or after `from` whose `length` bytes end by `limit`.
    std::optional<uint32_t> first(uint32_t from, uint32_t length, uint32_t limit);
  };

  void build_needle(Needle needle);
  void build_white_space();
  void build_brackets();
  void build_backtick_runs();

  std::string_view text_;
  uint32_t start_ = 0;
  uint32_t end_ = 0;
  bool plain_ = false;
  std::array<PositionList, NEEDLE_COUNT> needles_;
  PositionList white_space_;
  bool brackets_built_ = false;
  // By offset from the range start: for a "[" or "(" the scan reached, the
  // position that closes it (or NO_MATCH); NOT_REACHED elsewhere.
  std::vector<uint32_t> bracket_close_;
  std::vector<uint32_t> square_stack_;
  std::vector<uint32_t> paren_stack_;
  bool runs_built_ = false;
  std::vector<uint32_t> run_starts_;
  std::vector<uint32_t> run_lengths_;
  FirstAtLeast long_runs_;
};

}  // namespace quelm::syntax::markup
