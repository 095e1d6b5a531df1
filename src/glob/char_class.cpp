/*
 * Parses a bracket class into pairs of inclusive bounds appended to the program. A ClassReader
 * walks the pattern from just past the "[", taking one member at a time until the closing "]", and
 * each step moves the shared offset past what it consumed. The class record is added only after
 * its last member, so a failed read leaves no record, though ranges already appended stay in the
 * program.
 */
#include "glob/char_class.hpp"

#include <array>

namespace quelm::glob {
namespace {

constexpr const char* UNCLOSED = "unclosed character class; missing ']'";

// The bounds are read two characters at a time: "09AZaz" stands for 0-9, A-Z and a-z, and a single
// character is written twice.
struct NamedClass {
  std::string_view name;
  std::string_view ranges;  // pairs of ASCII bounds
};

// The POSIX classes that git's wildmatch knows, as pairs of bounds.
constexpr std::array<NamedClass, 12> NAMED_CLASSES{{
    {"alnum", "09AZaz"},
    {"alpha", "AZaz"},
    {"blank", "  \t\t"},
    {"cntrl", "\x01\x1f\x7f\x7f"},
    {"digit", "09"},
    {"graph", "!~"},
    {"lower", "az"},
    {"print", " ~"},
    {"punct", "!/:@[`{~"},
    {"space", "\t\r  "},
    {"upper", "AZ"},
    {"xdigit", "09AFaf"},
}};

const NamedClass* find_named_class(std::string_view name) {
  for (const NamedClass& named : NAMED_CLASSES)
    if (named.name == name) return &named;
  return nullptr;
}

class ClassReader {
 public:
  ClassReader(std::string_view pattern, size_t offset, PatternSyntax syntax, Program& program)
      : pattern_(pattern), offset_(offset), syntax_(syntax), program_(program) {}

  Result<size_t> read() {
    // The class refers to its ranges by position, so they must stay contiguous: nothing else may
    // append to the program's ranges during the read.
    CharClass result{static_cast<uint32_t>(program_.ranges.size()), 0, false};
    if (offset_ < pattern_.size() && (pattern_[offset_] == '!' || pattern_[offset_] == '^')) {
      result.negated = true;
      ++offset_;
    }
    // A "]" in first place, also after "!" or "^", is a member: "[]x]" holds "]" and "x", while
    // "[]" is unclosed.
    bool first = true;
    for (;;) {
      if (offset_ >= pattern_.size()) return failure(UNCLOSED);
      if (pattern_[offset_] == ']' && !first) break;
      first = false;
      auto added = read_member();
      if (!added) return std::unexpected(std::move(added.error()));
    }
    result.range_count = static_cast<uint32_t>(program_.ranges.size()) - result.first_range;
    program_.classes.push_back(result);
    return offset_ + 1;
  }

 private:
  // One member: a character, a range "a-z", or a named class "[:alpha:]".
  Result<void> read_member() {
    if (syntax_ == PatternSyntax::Gitignore && pattern_.substr(offset_).starts_with("[:")) {
      auto named = read_named_class();
      if (!named) return std::unexpected(std::move(named.error()));
      if (*named) return {};
    }
    auto low = read_member_unit();
    if (!low) return std::unexpected(std::move(low.error()));
    Unit high = *low;
    // A "-" right before "]" is an ordinary member, so "[a-]" holds "a" and "-". The test also
    // guarantees that a unit follows the "-" for the second read.
    bool is_range = offset_ + 1 < pattern_.size() && pattern_[offset_] == '-' && pattern_[offset_ + 1] != ']';
    if (is_range) {
      ++offset_;
      auto read_high = read_member_unit();
      if (!read_high) return std::unexpected(std::move(read_high.error()));
      high = *read_high;
      if (high < *low) return failure("invalid character range");
    }
    program_.ranges.push_back({*low, high});
    return {};
  }

  // Needs the offset to be inside the pattern. Stepping over an escaped character here is what
  // keeps the "\]" in "[a\]]" from closing the class.
  Result<Unit> read_member_unit() {
    if (pattern_[offset_] == '\\') {
      ++offset_;
      if (offset_ >= pattern_.size()) return failure(UNCLOSED);
    }
    UnitRead read = read_unit(pattern_, offset_);
    offset_ += read.length;
    return read.unit;
  }

  // At "[:": true when a named class was read; false when the "[" is an
  // ordinary member because no ":]" closes it, as in git.
  Result<bool> read_named_class() {
    size_t name_start = offset_ + 2;
    size_t close = pattern_.find(']', name_start);
    if (close == std::string_view::npos) return failure(UNCLOSED);
    // The first test stops the opening colon of "[:]" from also counting as the closing one, which
    // would make the name length below wrap around.
    if (close == name_start || pattern_[close - 1] != ':') return false;
    // In "[[:digit:]]" the name starts at 3 and the inner "]" is at 9, giving 9 - 1 - 3 = 5
    // characters; reading resumes at 10, the outer "]".
    std::string_view name = pattern_.substr(name_start, close - 1 - name_start);
    const NamedClass* named = find_named_class(name);
    if (!named) return failure("unknown character class `[:{}:]`", name);
    for (size_t i = 0; i + 1 < named->ranges.size(); i += 2)
      program_.ranges.push_back({static_cast<Unit>(named->ranges[i]), static_cast<Unit>(named->ranges[i + 1])});
    offset_ = close + 1;
    return true;
  }

  std::string_view pattern_;
  size_t offset_;
  PatternSyntax syntax_;
  Program& program_;
};

}  // namespace

Result<size_t> read_char_class(std::string_view pattern, size_t open, PatternSyntax syntax, Program& program) {
  return ClassReader(pattern, open + 1, syntax, program).read();
}

}  // namespace quelm::glob
