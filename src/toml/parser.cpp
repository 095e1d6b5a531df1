/*
 * Parses TOML text in one forward pass and hands tables, keys and values to a DocumentBuilder. run
 * checks size and UTF-8, then takes one header or key-value pair per line; a header changes the
 * table that later pairs go into. Values are read by parse_value, which keeps open arrays and
 * inline tables on its own stack. The methods share the position, the key buffer and the error: a
 * method that fails records the error and returns false, its callers pass the false up, and run
 * returns the error.
 */
#include "toml/parser.hpp"

#include <optional>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "common/utf8.hpp"
#include "toml/datetime_literals.hpp"
#include "toml/document_builder.hpp"
#include "toml/key_text.hpp"
#include "toml/number_literals.hpp"
#include "toml/string_literals.hpp"

namespace quelm::toml {

namespace {

// Keeps each offset, including the one just past the last character, within uint32_t.
constexpr uint64_t MAX_SOURCE_SIZE = (uint64_t{1} << 32) - 1;

// Characters that may make up a bare value token: numbers, date-times,
// booleans, inf and nan.
bool is_token_char(char c) { return is_bare_key_char(c) || c == '+' || c == '.' || c == ':'; }

// Where a value goes: under a key of a table, or at the end of an array.
struct Target {
  // For an array element both key bounds are 0 and name no key.
  ValueId container;
  bool in_array;
  // The key parts in the parser's key buffer; the last one names the value.
  uint32_t parts_begin;
  uint32_t parts_end;
};

// An open array or inline table.
struct Frame {
  // The array or table already placed in the document, into which the entries go.
  ValueId container;
  bool is_array;
  // Size of the key buffer when the frame opened: the keys of its entries
  // are pushed above it.
  uint32_t key_base;
};

class Parser {
 public:
  explicit Parser(std::string_view source) : src_(source), builder_(source) {}

  DocumentResult run();

 private:
  uint32_t size() const { return static_cast<uint32_t>(src_.size()); }
  bool at_end() const { return pos_ >= src_.size(); }
  // Gives '\0' at the end, so callers can compare the next character without a bounds check. A NUL
  // in the text looks the same, so code that must tell them apart uses at_end.
  char peek() const { return at_end() ? '\0' : src_[pos_]; }

  // Returns false so that a caller can record the error and leave in one `return fail(...)`.
  bool fail(std::string message, Span span) {
    error_ = Error{std::move(message), span, {}};
    return false;
  }
  bool fail(Error error) {
    error_ = std::move(error);
    return false;
  }
  // Covers a whole character, however many bytes it has; at the end of the text the span is empty.
  Span char_span(uint32_t at) const {
    if (at >= size()) return {size(), size()};
    return {at, at + utf8::char_length_or_one(src_, at)};
  }
  std::string found_here() const;
  bool fail_expected(std::string_view what) {
    return fail(fmt::format("expected {}, found {}", what, found_here()), char_span(pos_));
  }

  void skip_whitespace() {
    while (pos_ < size() && (src_[pos_] == ' ' || src_[pos_] == '\t')) ++pos_;
  }
  bool skip_comment();
  bool skip_line_break();
  bool end_line(std::string_view after);
  bool skip_array_space();

  bool parse_key();
  bool parse_key_value(ValueId table);
  bool parse_header(ValueId& current);
  bool key_target(ValueId table, uint32_t parts_begin, Target& target);
  bool parse_value(Target target);
  bool open_inline_entry(ValueId table, Target& target);
  bool place(const Target& target, ValueKind kind, Span span, ValueId& id);
  bool parse_scalar(const Target& target);
  bool parse_string(const Target& target);
  bool parse_token(const Target& target);
  void close_frame();

  bool refuse(Conflict conflict, uint32_t parts_begin, uint32_t parts_end);
  std::string key_path_text(uint32_t parts_begin, uint32_t parts_end) const;

  std::string_view src_;
  uint32_t pos_ = 0;
  DocumentBuilder builder_;
  // Holds the parts of the current line's key, followed by those of the inline table entries still
  // open.
  std::vector<KeyPart> parts_;
  std::vector<Frame> frames_;
  // Working space lent to read_string_literal. Text left in it goes through builder_.store before
  // it is kept, because the next literal gets the same buffer.
  std::string scratch_;
  // Set whenever a parsing step returns false; run dereferences it without a test.
  std::optional<Error> error_;
};

std::string Parser::found_here() const {
  if (at_end()) return "the end of the file";
  char c = src_[pos_];
  if (c == '\n' || c == '\r') return "a line break";
  utf8::Decoded decoded = utf8::decode(src_, pos_);
  char32_t code = decoded.code_point;
  // Control characters are named by code, since printing them would garble the message.
  if (code < 0x20 || code == 0x7F || (code >= 0x80 && code < 0xA0))
    return fmt::format("U+{:04X}", static_cast<uint32_t>(code));
  return fmt::format("`{}`", src_.substr(pos_, decoded.length));
}

// Stops in front of the line break and leaves it to the caller. A carriage return without a line
// feed falls through to the control character error.
bool Parser::skip_comment() {
  // At '#'.
  ++pos_;
  while (pos_ < size()) {
    auto c = static_cast<unsigned char>(src_[pos_]);
    if (c == '\n') return true;
    if (c == '\r' && pos_ + 1 < size() && src_[pos_ + 1] == '\n') return true;
    if ((c < 0x20 && c != '\t') || c == 0x7F)
      return fail(fmt::format("control character U+{:04X} is not allowed in a comment", c), {pos_, pos_ + 1});
    ++pos_;
  }
  return true;
}

// Must be called with `pos_` on a line feed or a carriage return.
bool Parser::skip_line_break() {
  if (src_[pos_] == '\n') {
    ++pos_;
    return true;
  }
  if (src_[pos_] == '\r' && pos_ + 1 < size() && src_[pos_ + 1] == '\n') {
    pos_ += 2;
    return true;
  }
  return fail("a carriage return must be followed by a line feed", {pos_, pos_ + 1});
}

// Finishes a line: optional white space and comment, then a line break or the end of the text.
// This is what refuses `a = 1 b = 2`, where `b` stands in place of the break.
bool Parser::end_line(std::string_view after) {
  skip_whitespace();
  if (peek() == '#' && !skip_comment()) return false;
  if (at_end()) return true;
  if (src_[pos_] == '\n' || src_[pos_] == '\r') return skip_line_break();
  return fail(fmt::format("expected a line break after {}, found {}", after, found_here()), char_span(pos_));
}

// Inside arrays, line breaks and comments count as space. Reaching the end of the text is no
// failure here; the caller's next check of the character reports it.
bool Parser::skip_array_space() {
  while (pos_ < size()) {
    char c = src_[pos_];
    if (c == ' ' || c == '\t') {
      ++pos_;
    } else if (c == '\n' || c == '\r') {
      if (!skip_line_break()) return false;
    } else if (c == '#') {
      if (!skip_comment()) return false;
    } else {
      break;
    }
  }
  return true;
}

// Reads a (dotted) key into the key buffer, with the white space around the
// dots and after the key.
bool Parser::parse_key() {
  // The buffer may already hold the keys of enclosing entries, so the depth limit counts only the
  // parts added from here.
  size_t first_part = parts_.size();
  while (true) {
    // Each part is one level of nesting: refuse a key that cannot fit before
    // storing millions of parts.
    if (parts_.size() - first_part >= MAX_NESTING_DEPTH)
      return fail(fmt::format("nesting deeper than {} levels", MAX_NESTING_DEPTH), char_span(pos_));
    char c = peek();
    uint32_t start = pos_;
    // Digits and dashes are bare-key characters too, so a key written `3.14` becomes the two parts
    // `3` and `14`.
    if (is_bare_key_char(c)) {
      while (pos_ < size() && is_bare_key_char(src_[pos_])) ++pos_;
      parts_.push_back({src_.substr(start, pos_ - start), {start, pos_}});
    } else if (c == '"' || c == '\'') {
      auto literal = read_string_literal(src_, pos_, false, scratch_);
      if (!literal) return fail(std::move(literal.error()));
      std::string_view text = literal->in_scratch ? builder_.store(literal->text) : literal->text;
      pos_ = literal->end;
      parts_.push_back({text, {start, pos_}});
    } else {
      return fail_expected("a key");
    }
    skip_whitespace();
    if (peek() != '.') return true;
    ++pos_;
    skip_whitespace();
  }
}

std::string Parser::key_path_text(uint32_t parts_begin, uint32_t parts_end) const {
  std::string text;
  for (uint32_t i = parts_begin; i < parts_end; ++i) {
    if (i > parts_begin) text.push_back('.');
    append_key_text(text, parts_[i].text);
  }
  return text;
}

// Reports a conflict at the last part of the given range. If `b` in `a.b.c` is the trouble,
// callers pass the range ending after `b`, so the message says `a.b` and the span marks only `b`.
// The range must not be empty.
bool Parser::refuse(Conflict conflict, uint32_t parts_begin, uint32_t parts_end) {
  std::string path = key_path_text(parts_begin, parts_end);
  Span span = parts_[parts_end - 1].span;
  switch (conflict) {
    case Conflict::None: break;
    case Conflict::DuplicateKey: return fail(fmt::format("duplicate key `{}`", path), span);
    case Conflict::TableDefinedTwice: return fail(fmt::format("table `{}` is defined twice", path), span);
    case Conflict::TableMadeByDottedKeys:
      return fail(fmt::format("table `{}` is already defined by dotted keys", path), span);
    case Conflict::NotATable:
      return fail(fmt::format("key `{}` already holds a value that is not a table", path), span);
    case Conflict::InlineTableClosed: return fail(fmt::format("inline table `{}` cannot be extended", path), span);
    case Conflict::HeaderTableClosed:
      return fail(fmt::format("table `{}` has a header of its own and cannot be extended with dotted keys", path),
                  span);
    case Conflict::ArrayOfTablesNotTable:
      return fail(fmt::format("key `{}` is an array of tables, not a table", path), span);
    case Conflict::NotAnArrayOfTables:
      return fail(fmt::format("key `{}` is a table, not an array of tables", path), span);
    case Conflict::StaticArrayClosed:
      return fail(fmt::format("array `{}` cannot be extended with `[[...]]` headers", path), span);
    case Conflict::TooDeep: return fail(fmt::format("nesting deeper than {} levels", MAX_NESTING_DEPTH), span);
  }
  return fail("internal error: unknown table conflict", span);
}

// Walks the dotted parts of the key in the buffer from `parts_begin`, within
// `table`, to the table that receives the value.
bool Parser::key_target(ValueId table, uint32_t parts_begin, Target& target) {
  auto parts_end = static_cast<uint32_t>(parts_.size());
  // Stops before the last part: for `a.b.c = 1` it steps through `a` and `b`, and place later
  // inserts `c`. A key of one part stays in `table`.
  for (uint32_t i = parts_begin; i + 1 < parts_end; ++i) {
    Step<ValueId> step = builder_.dotted_table(table, parts_[i]);
    if (step.conflict != Conflict::None) return refuse(step.conflict, parts_begin, i + 1);
    table = step.value;
  }
  target = {table, false, parts_begin, parts_end};
  return true;
}

bool Parser::parse_key_value(ValueId table) {
  // Parts of the previous line are dropped here, so the key starts at index 0.
  parts_.clear();
  if (!parse_key()) return false;
  if (peek() != '=') return fail_expected("`=` after the key");
  ++pos_;
  skip_whitespace();
  Target target;
  if (!key_target(table, 0, target)) return false;
  return parse_value(target);
}

// `current` is assigned only after the whole header has been accepted.
bool Parser::parse_header(ValueId& current) {
  uint32_t start = pos_;
  // The two brackets must touch: `[ [a]]` is read as a single-bracket header and then fails for
  // want of a key.
  bool array = pos_ + 1 < size() && src_[pos_ + 1] == '[';
  pos_ += array ? 2 : 1;
  skip_whitespace();
  parts_.clear();
  if (!parse_key()) return false;
  if (peek() != ']') return fail_expected(array ? "`]]` to close the table header" : "`]` to close the table header");
  ++pos_;
  if (array) {
    if (peek() != ']') return fail_expected("`]]` to close the table header");
    ++pos_;
  }
  Span header{start, pos_};
  auto count = static_cast<uint32_t>(parts_.size());
  // Header paths start at the root, whichever table is current.
  ValueId table = builder_.root();
  for (uint32_t i = 0; i + 1 < count; ++i) {
    Step<ValueId> step = builder_.header_path_table(table, parts_[i]);
    if (step.conflict != Conflict::None) return refuse(step.conflict, 0, i + 1);
    table = step.value;
  }
  // Only the last part creates or defines the table; the parts before it were walked by
  // header_path_table, not by the dotted_table step that keys use.
  Step<ValueId> step = array ? builder_.append_array_table(table, parts_[count - 1], header)
                             : builder_.define_table(table, parts_[count - 1], header);
  if (step.conflict != Conflict::None) return refuse(step.conflict, 0, count);
  current = step.value;
  return true;
}

bool Parser::place(const Target& target, ValueKind kind, Span span, ValueId& id) {
  Step<ValueId> step = target.in_array ? builder_.append(target.container, kind, span)
                                       : builder_.insert(target.container, parts_[target.parts_end - 1], kind, span);
  // Reported here rather than through refuse, because an array element has an empty key range and
  // refuse reads `parts_[parts_end - 1]`.
  if (step.conflict == Conflict::TooDeep)
    return fail(fmt::format("nesting deeper than {} levels", MAX_NESTING_DEPTH), span);
  if (step.conflict != Conflict::None) return refuse(step.conflict, target.parts_begin, target.parts_end);
  id = step.value;
  return true;
}

// Reads `key =` of the next entry of an inline table.
bool Parser::open_inline_entry(ValueId table, Target& target) {
  // Parts below `begin` belong to enclosing entries, so conflict messages give the path within
  // this inline table only.
  auto begin = static_cast<uint32_t>(parts_.size());
  if (!parse_key()) return false;
  if (peek() != '=') return fail_expected("`=` after the key");
  ++pos_;
  skip_whitespace();
  return key_target(table, begin, target);
}

// Call with `pos_` on the closing bracket. The container was placed with a span of just its
// opening bracket; this stretches it past the closing one.
void Parser::close_frame() {
  ++pos_;
  builder_.set_span_end(frames_.back().container, pos_);
  frames_.pop_back();
}

// Reads one value, with everything nested in it, through an explicit stack
// of open arrays and inline tables.
bool Parser::parse_value(Target target) {
  // Each turn of the loop reads one value into `target`, then closes what ends with it. For `[1,
  // {a = 2}]` the first turn opens the array, the second reads 1 and passes the comma, the third
  // opens the table and its entry `a`, and the fourth reads 2 and closes both.
  frames_.clear();
  while (true) {
    char c = peek();
    if (c == '[' || c == '{') {
      bool is_array = c == '[';
      ValueId id;
      // The container is placed before its contents, because its id is the target of its entries.
      if (!place(target, is_array ? ValueKind::Array : ValueKind::Table, {pos_, pos_ + 1}, id)) return false;
      ++pos_;
      // The container's own key is already in the buffer and lies below this mark. For `x = {a.b =
      // 1, c = 2}` the mark is 1: `a` and `b` are cut off after their value, `x` stays.
      frames_.push_back({id, is_array, static_cast<uint32_t>(parts_.size())});
      if (is_array) {
        if (!skip_array_space()) return false;
        // An empty array skips the element step and falls through to close_frame.
        if (peek() != ']') {
          target = {id, true, 0, 0};
          continue;
        }
      } else {
        // Only spaces and tabs are skipped in inline tables, so a line break between entries is an
        // error.
        skip_whitespace();
        if (peek() != '}') {
          if (!open_inline_entry(id, target)) return false;
          continue;
        }
      }
      close_frame();
    } else if (!parse_scalar(target)) {
      return false;
    }

    // A value ended: close the arrays and inline tables that end with it, up
    // to the next value to read.
    bool next_value = false;
    // Closing a frame leaves `next_value` false, so the enclosing frame is looked at next; `[[1]]`
    // closes both arrays in one run of this loop.
    while (!frames_.empty() && !next_value) {
      Frame frame = frames_.back();
      if (frame.is_array) {
        if (!skip_array_space()) return false;
        if (peek() == ',') {
          ++pos_;
          if (!skip_array_space()) return false;
          // A comma may be followed directly by the closing bracket, so `[1, ]` has one element.
          // `[,]` still fails, since a value is expected first.
          if (peek() == ']') {
            close_frame();
          } else {
            target = {frame.container, true, 0, 0};
            next_value = true;
          }
        } else if (peek() == ']') {
          close_frame();
        } else {
          return fail_expected("`,` or `]` in the array");
        }
      } else {
        // Removes the finished entry's key parts before the next key is pushed.
        parts_.resize(frame.key_base);
        skip_whitespace();
        if (peek() == ',') {
          ++pos_;
          skip_whitespace();
          // Another entry must follow the comma, so `{a = 1,}` fails with a missing key, unlike in
          // arrays.
          if (!open_inline_entry(frame.container, target)) return false;
          next_value = true;
        } else if (peek() == '}') {
          close_frame();
        } else {
          return fail_expected("`,` or `}` in the inline table");
        }
      }
    }
    if (!next_value) return true;
  }
}

bool Parser::parse_scalar(const Target& target) {
  char c = peek();
  if (c == '"' || c == '\'') return parse_string(target);
  if (pos_ < size() && is_token_char(c)) return parse_token(target);
  return fail_expected("a value");
}

bool Parser::parse_string(const Target& target) {
  uint32_t start = pos_;
  auto literal = read_string_literal(src_, pos_, true, scratch_);
  if (!literal) return fail(std::move(literal.error()));
  std::string_view text = literal->in_scratch ? builder_.store(literal->text) : literal->text;
  ValueId id;
  // The span includes the quotes, while `text` is the decoded content.
  if (!place(target, ValueKind::String, {start, literal->end}, id)) return false;
  builder_.set_string(id, text);
  pos_ = literal->end;
  return true;
}

bool Parser::parse_token(const Target& target) {
  uint32_t start = pos_;
  uint32_t end = pos_;
  while (end < size() && is_token_char(src_[end])) ++end;
  std::string_view token = src_.substr(start, end - start);
  // A date and a time may be separated by one space.
  if (is_date_only(token) && end + 3 < size() && src_[end] == ' ' && starts_like_datetime(src_.substr(end + 1, 3))) {
    // Steps over the space and takes the time into the same token, so `1979-05-27 07:32:00` is
    // read as one value.
    ++end;
    while (end < size() && is_token_char(src_[end])) ++end;
    token = src_.substr(start, end - start);
  }
  Span span{start, end};
  ValueId id;
  if (token == "true" || token == "false") {
    if (!place(target, ValueKind::Boolean, span, id)) return false;
    builder_.set_boolean(id, token == "true");
  } else if (starts_like_datetime(token)) {
    // Tried before numbers, because a date also begins with a digit. No setter follows: the
    // builder gets just the kind and the span.
    auto kind = read_datetime_literal(token);
    if (!kind) return fail(std::move(kind.error()), span);
    if (!place(target, *kind, span, id)) return false;
  } else if ((token[0] >= '0' && token[0] <= '9') || token[0] == '+' || token[0] == '-' || token == "inf" ||
             token == "nan") {
    auto number = read_number_literal(token);
    if (!number) return fail(std::move(number.error()), span);
    if (!place(target, number->is_float ? ValueKind::Float : ValueKind::Integer, span, id)) return false;
    if (number->is_float)
      builder_.set_float(id, number->floating);
    else
      builder_.set_integer(id, number->integer);
  } else {
    // Token characters are all ASCII, so the cut at 40 cannot split a character. The hint about
    // quotes appears for a word like `hello` but not for `a.b`, since a dot is no bare-key
    // character.
    std::string_view shown = token.substr(0, 40);
    return fail(fmt::format("invalid value `{}{}`{}", shown, token.size() > 40 ? "..." : "",
                            is_bare_key(token) ? "; strings must be quoted" : ""),
                span);
  }
  pos_ = end;
  return true;
}

DocumentResult Parser::run() {
  // Carries no span, as offsets in such a text may not fit 32 bits.
  if (src_.size() > MAX_SOURCE_SIZE) return std::unexpected(Error{"the text is 4 GiB or longer", std::nullopt, {}});
  // Checked once up front, so the later steps can decode characters without handling invalid
  // bytes.
  if (auto bad = utf8::first_invalid(src_))
    return std::unexpected(
        Error{"invalid UTF-8", Span{static_cast<uint32_t>(*bad), static_cast<uint32_t>(*bad) + 1}, {}});
  // Skips a UTF-8 byte order mark; offsets still count from the start of the text.
  if (src_.starts_with("\xEF\xBB\xBF")) pos_ = 3;

  // Pairs before the first header go into the root table.
  ValueId current = builder_.root();
  while (true) {
    skip_whitespace();
    if (at_end()) break;
    char c = src_[pos_];
    bool ok = true;
    std::string_view after = "the comment";
    if (c == '[') {
      ok = parse_header(current);
      after = "the table header";
    } else if (c == '\n' || c == '\r' || c == '#') {
      // Nothing is consumed here: end_line below handles blank lines and comment lines.
      after = "the comment";
    } else {
      ok = parse_key_value(current);
      after = "the value";
    }
    if (!ok || !end_line(after)) return std::unexpected(std::move(*error_));
  }
  return builder_.finish();
}

}  // namespace

DocumentResult parse_document(std::string_view source) { return Parser(source).run(); }

}  // namespace quelm::toml
