#include "formatter/rules/junction.hpp"

#include <string>

#include "formatter/rules/literal.hpp"
#include "syntax/lexer.hpp"

namespace quelm::format {

using syntax::SyntaxKind;

namespace {

bool is_closing_delimiter(SyntaxKind kind) {
  return kind == SyntaxKind::STRING_DELIM_CLOSE || kind == SyntaxKind::CMD_DELIM_CLOSE;
}

// Some tokens lex as their kind only after what came before them: a closing
// quote is an opening one on its own, and `'` after a name is a transpose
// but starts a character elsewhere. Such a token is lexed after a stand-in
// that gives it its kind: an opening quote like it (an empty literal), or a name.
std::string_view stand_in_before(std::string_view text, SyntaxKind kind) {
  if (is_closing_delimiter(kind)) return text;
  return kind == SyntaxKind::TRANSPOSE ? "x" : "";
}

}  // namespace

bool texts_join_cleanly(std::string_view left, SyntaxKind left_kind, std::string_view right, SyntaxKind right_kind) {
  if (left.empty() || right.empty()) return true;
  // A name right after a closing quote would be read as the literal's suffix.
  if (is_closing_delimiter(left_kind) && (right_kind == SyntaxKind::IDENT || syntax::is_keyword(right_kind)))
    return false;
  std::string_view stand_in = stand_in_before(left, left_kind);
  std::string joined;
  joined.reserve(stand_in.size() + left.size() + right.size());
  joined += stand_in;
  size_t left_start = joined.size();
  joined += left;
  size_t right_start = joined.size();
  joined += right;
  std::vector<syntax::LexToken> tokens = syntax::lex(joined);
  size_t index = 0;
  while (index < tokens.size() && tokens[index].start < left_start) ++index;
  if (tokens.size() - index != 2) return false;
  const syntax::LexToken& first = tokens[index];
  const syntax::LexToken& second = tokens[index + 1];
  return first.start == left_start && first.end == right_start &&
         syntax::token_kind_to_syntax_kind(first.kind) == left_kind && second.end == joined.size() &&
         syntax::token_kind_to_syntax_kind(second.kind) == right_kind;
}

bool joins_cleanly(const syntax::SyntaxToken& left, const syntax::SyntaxToken& right) {
  std::string left_scratch;
  std::string right_scratch;
  std::string_view left_text = printed_token_text(left, left_scratch);
  std::string_view right_text = printed_token_text(right, right_scratch);
  bool texts_kept = left_text.data() == left.text().data() && right_text.data() == right.text().data();
  if (texts_kept && left.range().end == right.range().start) return true;
  // A `$` that stood apart takes what follows it at once as what it
  // interpolates: `$ :c` printed tight is `$(:c)`, `$ ^ 2` does not parse.
  if (left.kind() == SyntaxKind::DOLLAR) return false;
  return texts_join_cleanly(left_text, left.kind(), right_text, right.kind());
}

bool nodes_join_cleanly(const syntax::SyntaxNode& left, const syntax::SyntaxNode& right) {
  syntax::SyntaxToken last = left.last_token();
  syntax::SyntaxToken first = right.first_token();
  return last && first && joins_cleanly(last, first);
}

}  // namespace quelm::format
