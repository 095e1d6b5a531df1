// The top level of a file: lines, statements, `;`-separated lines, stray
// closers and block keywords, and trailing tokens.
//
//   x = 1; y = 2     ROOT[TOPLEVEL_SEMICOLON[stmt, ;, ws, stmt]]
//   )                ROOT[ERROR[], ERROR[)]]         "stray closing delimiter"
//   x = 1 )          ROOT[stmt, ws, ERROR[)]]        "trailing tokens after statement"
//   x y; z           ROOT[TOPLEVEL_SEMICOLON[NAME, ws, ERROR[NAME], ;, ws, NAME]]   the same, over `y`

#include "syntax/grammar/top_level.hpp"

#include "syntax/grammar/grammar.hpp"

namespace quelm::syntax::grammar {
namespace {

using T = TokenKind;
using K = SyntaxKind;

class TopLevel {
 public:
  explicit TopLevel(ParseInput& in) : in_(in), tokens_(in.tokens) {}

  RootEvents run() {
    Pos count = in_.count();
    Pos i = 0;
    for (;;) {
      open_part();
      while (i < count && is_trivia(tokens_[i].kind)) push_token(root_, i++);
      if (i >= count) break;
      i = parse_line(i);
    }
    close_part();
    parts_.chunks = std::move(in_.chunks);
    return std::move(parts_);
  }

 private:
  Pos parse_line(Pos i) {
    Pos count = in_.count();
    EventList line;
    bool semicolon_line = has_semicolon_before_newline(i);
    bool saw_semicolon = false, has_statement = false, doc_like = false, doc_blocked = false;
    size_t first_end = 0;
    // What the stretch since the line's start or its last `;` holds: a
    // stretch takes one statement, or a docstring and what it documents.
    uint32_t stretch_statements = 0;
    bool stretch_doc = false, stretch_junk = false, junk_open = false, line_junk = false;
    Pos junk_goes_on_at = 0;  // the token after the trivia run last looked across
    while (i < count && tokens_[i].kind != T::NEWLINE) {
      T kind = tokens_[i].kind;
      if (kind == T::SEMICOLON) {
        close_junk(line, junk_open);
        push_token(line, i++);
        saw_semicolon = true;
        stretch_statements = 0;
        stretch_doc = stretch_junk = false;
        continue;
      }
      if (is_trivia_in_line(kind)) {
        // The trivia after the stretch's last junk stays out of its ERROR.
        if (junk_open && i >= junk_goes_on_at) {
          junk_goes_on_at = after_trivia_in_line(i);
          if (ends_stretch_at(junk_goes_on_at)) close_junk(line, junk_open);
        }
        push_token(line, i++);
        continue;
      }
      bool documented_next = doc_like && !doc_blocked && stretch_statements == 1;
      if (has_statement && !semicolon_line && !documented_next) {
        push_token(line, i++);
        continue;
      }
      ParseContext context;
      context.public_allowed = true;
      context.statement_position = true;
      OptFragment statement = parse_statement(in_, i, 0, context);
      if (statement) {
        i = statement->end;
        if (stretch_statements > 1 || (stretch_statements == 1 && !stretch_doc)) {
          add_junk_statement(line, std::move(*statement), junk_open, stretch_junk);
          line_junk = stretch_junk = true;
          continue;
        }
        bool plain_string = is_plain_string_fragment(in_, *statement);
        if (!has_statement) doc_like = plain_string;
        if (stretch_statements == 0) stretch_doc = plain_string;
        ++stretch_statements;
        append_fragment(line, std::move(*statement));
        if (!has_statement || documented_next) first_end = line.size();
        has_statement = true;
        continue;
      }
      if (has_statement) {
        // Reported when the line's end leaves it out of an ERROR.
        strays_.push_back(i);
        push_token(line, i++);
        if (doc_like) doc_blocked = true;
        continue;
      }
      if (CLOSERS.contains(kind) && closer_ends_line(i)) {
        Pos j = i;
        while (j < count && tokens_[j].kind != T::NEWLINE) ++j;
        start_node(line, K::ERROR);
        finish_node(line);
        start_node(line, K::ERROR);
        push_token_range(line, i, j);
        finish_node(line);
        in_.errors.push_back({std::string(message_of(ParseErrorKind::StrayClosingDelimiter)), tokens_[i].start,
                              tokens_[j - 1].end, raw_error_kind(ParseErrorKind::StrayClosingDelimiter)});
        i = j;
        continue;
      }
      if (BLOCK_KEYWORDS.contains(kind)) {
        start_node(line, K::ERROR);
        push_token(line, i);
        finish_node(line);
        in_.errors.push_back({std::string(message_of(ParseErrorKind::UnexpectedBlockKeyword)), tokens_[i].start,
                              tokens_[i].end, raw_error_kind(ParseErrorKind::UnexpectedBlockKeyword)});
        ++i;
        has_statement = true;
        ++stretch_statements;
        first_end = line.size();
        continue;
      }
      Parser p(in_);
      report_stray_token(p, i);
      push_token(line, i++);
    }
    close_junk(line, junk_open);
    end_line(std::move(line), saw_semicolon, line_junk, has_statement, first_end);
    strays_.clear();
    return i;
  }

  // A statement where its stretch of the line takes no more, as in `x y; z`
  // or `a = 1 2; b`: kept whole in an ERROR that runs to the stretch's last
  // such statement, and reported once a stretch.
  void add_junk_statement(EventList& line, Fragment&& statement, bool& junk_open, bool stretch_reported) {
    if (!stretch_reported) {
      const LexToken& token = tokens_[statement.start];
      in_.errors.push_back({std::string(message_of(ParseErrorKind::TrailingTokens)), token.start, token.end,
                            raw_error_kind(ParseErrorKind::TrailingTokens)});
    }
    if (!junk_open) start_node(line, K::ERROR);
    junk_open = true;
    append_fragment(line, std::move(statement));
  }
  static void close_junk(EventList& line, bool& junk_open) {
    if (junk_open) finish_node(line);
    junk_open = false;
  }
  Pos after_trivia_in_line(Pos i) const {
    while (i < in_.count() && is_trivia_in_line(tokens_[i].kind)) ++i;
    return i;
  }
  bool ends_stretch_at(Pos i) const {
    return i >= in_.count() || tokens_[i].kind == T::SEMICOLON || tokens_[i].kind == T::NEWLINE;
  }

  // Puts a line's events after the root's: a large line keeps its buffer as
  // a part of its own, a small one is copied into the current part, and a
  // part that has grown large is closed. Parts stay moderate, so a large text
  // is never copied into ever larger buffers, and the tree builder can hand
  // back each part's memory once it is done with it.
  void emit(EventList&& line) {
    if (line.size() < OWN_PART_EVENTS) {
      root_.append(std::move(line));
      if (root_.size() >= PART_EVENTS) close_part();
      return;
    }
    close_part();
    parts_.parts.push_back(std::move(line));
  }
  // A moved list is left empty.
  void close_part() {
    if (!root_.empty()) parts_.parts.push_back(std::move(root_));
  }
  // A part takes its room at once, instead of doubling its way up.
  void open_part() {
    if (!root_.has_room_for(2 * OWN_PART_EVENTS)) root_.reserve(PART_EVENTS + 2 * OWN_PART_EVENTS);
  }
  static constexpr size_t OWN_PART_EVENTS = 1024;
  static constexpr size_t PART_EVENTS = size_t{1} << 15;

  // Reports the tokens after the line's first statement at which nothing
  // started, for a line that keeps them as they are.
  void report_strays() {
    Parser p(in_);
    for (Pos stray : strays_) report_stray_token(p, stray);
  }

  // A line whose junk statements are in ERRORs already (`f(a; b) c`) has
  // only its strays left to report, as has a line with a `;`.
  void end_line(EventList&& line, bool saw_semicolon, bool junk_kept, bool has_statement, size_t first_end) {
    if (saw_semicolon || junk_kept) {
      report_strays();
      if (saw_semicolon) start_node(root_, K::TOPLEVEL_SEMICOLON);
      emit(std::move(line));
      if (saw_semicolon) finish_node(root_);
      return;
    }
    if (!has_statement) {
      emit(std::move(line));
      return;
    }
    // What follows the line's first statement (or the one its docstring documents).
    size_t rest = first_end;
    bool significant = false;
    for (size_t e = rest; e < line.size() && !significant; ++e) {
      const Event& event = line[e];
      significant = event.begins_node() || (event.tag == Event::Token && !is_trivia(tokens_[event.token].kind));
    }
    if (!significant) {
      emit(std::move(line));
      return;
    }
    size_t head = rest;
    while (head < line.size() && line[head].tag == Event::Token && is_trivia(tokens_[line[head].token].kind)) ++head;
    for (size_t e = 0; e < head; ++e) root_.push_back(line[e]);
    start_node(root_, K::ERROR);
    const Event* first_token = nullptr;
    for (size_t e = head; e < line.size(); ++e) {
      root_.push_back(line[e]);
      if (!first_token && line[e].adds_token()) first_token = &line[e];
    }
    finish_node(root_);
    if (first_token) {
      const LexToken& token = tokens_[first_token->token];
      in_.errors.push_back({std::string(message_of(ParseErrorKind::TrailingTokens)), token.start, token.end,
                            raw_error_kind(ParseErrorKind::TrailingTokens)});
    }
  }

  // A `;` stands between the line's first token and the next newline (a
  // plain scan that does not look at nesting).
  bool has_semicolon_before_newline(Pos i) const {
    for (; i < in_.count(); ++i) {
      if (tokens_[i].kind == T::NEWLINE) return false;
      if (tokens_[i].kind == T::SEMICOLON) return true;
    }
    return false;
  }

  // From a closer, a newline or the end comes before any `;`.
  bool closer_ends_line(Pos i) const {
    for (; i < in_.count(); ++i) {
      if (tokens_[i].kind == T::NEWLINE) return true;
      if (tokens_[i].kind == T::SEMICOLON) return false;
    }
    return true;
  }

  ParseInput& in_;
  const std::vector<LexToken>& tokens_;
  RootEvents parts_;
  EventList root_;           // the part being filled
  std::vector<Pos> strays_;  // of the current line: see report_strays
};

}  // namespace

RootEvents parse_top_level(ParseInput& in) { return TopLevel(in).run(); }

}  // namespace quelm::syntax::grammar
