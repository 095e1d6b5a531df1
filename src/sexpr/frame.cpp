// The projection frame: the entry, the dispatcher over all 274 kinds, the
// list writer, the element helpers, identifier and operator atoms, and the
// error annotations of ERROR nodes.
//
//   x = 1   (toplevel (= x 1))          end   (toplevel (error end))

#include <utf8proc.h>

#include <algorithm>
#include <cstring>

#include "sexpr/projector.hpp"
#include "sexpr/sexpr.hpp"
#include "syntax/lexer.hpp"

namespace quelm::sexpr {
namespace {

using K = SyntaxKind;

uint16_t raw(K kind) { return raw_kind(kind); }

// Tests eight bytes at a time by their high bits, then the remaining ones singly: 11 bytes take
// one word and three single tests. Empty text counts as ASCII.
bool all_ascii(std::string_view text) {
  size_t i = 0;
  for (; i + 8 <= text.size(); i += 8) {
    uint64_t word;
    // The copy avoids an unaligned read through a cast pointer. Byte order does not matter, as the
    // mask is the same for all eight bytes.
    std::memcpy(&word, text.data() + i, 8);
    if (word & 0x8080808080808080ULL) return false;
  }
  for (; i < text.size(); ++i)
    if (static_cast<unsigned char>(text[i]) >= 0x80) return false;
  return true;
}

void append_utf8(std::string& out, char32_t c) {
  // Four bytes hold the longest UTF-8 sequence, and the returned count says how many of them to
  // append.
  char buffer[4];
  utf8proc_ssize_t n =
      utf8proc_encode_char(static_cast<utf8proc_int32_t>(c), reinterpret_cast<utf8proc_uint8_t*>(buffer));
  out.append(buffer, static_cast<size_t>(n));
}

// Composes the text to NFC, so a letter followed by a combining accent equals the single accented
// letter.
std::string nfc(const std::string& text) {
  utf8proc_uint8_t* mapped = nullptr;
  // The length is passed explicitly and no null-terminated option is set, so a zero byte in the
  // text does not cut it short. On success the library allocates `mapped`, which must be released
  // with free after the copy.
  utf8proc_ssize_t n =
      utf8proc_map(reinterpret_cast<const utf8proc_uint8_t*>(text.data()), static_cast<utf8proc_ssize_t>(text.size()),
                   &mapped, static_cast<utf8proc_option_t>(UTF8PROC_STABLE | UTF8PROC_COMPOSE));
  if (n < 0) return text;  // not valid UTF-8: keep the text as it is
  std::string out(reinterpret_cast<const char*>(mapped), static_cast<size_t>(n));
  std::free(mapped);
  return out;
}

}  // namespace

// Searches direct children only and returns the first match. With no match the result is an empty
// node that tests false, which callers rely on.
SyntaxNode first_child_of(const SyntaxNode& parent, SyntaxKind kind) {
  for (const SyntaxNode& child : parent.children())
    if (child.kind() == kind) return child;
  return {};
}

// ----- the error table

ErrorTable::ErrorTable(std::span<const ParseError> errors) {
  rows_.reserve(errors.size());
  for (uint32_t i = 0; i < errors.size(); ++i) rows_.push_back({errors[i].start, errors[i].end, errors[i].kind, i});
  // Every lookup below binary searches on `start`, so the rows must stay sorted by it. std::sort
  // is not stable; the `order` field keeps errors at one offset in the order they were reported.
  std::sort(rows_.begin(), rows_.end(),
            [](const Row& a, const Row& b) { return a.start != b.start ? a.start < b.start : a.order < b.order; });
}

// Counts errors of one kind that both start and end at the offset. With rows 4..4 and 4..7 of the
// same kind, offset 4 counts one.
size_t ErrorTable::count_zero_width(ParseErrorKind kind, uint32_t offset) const {
  auto it = std::lower_bound(rows_.begin(), rows_.end(), offset, [](const Row& r, uint32_t o) { return r.start < o; });
  size_t count = 0;
  for (; it != rows_.end() && it->start == offset; ++it) count += it->kind == raw_error_kind(kind) && it->end == offset;
  return count;
}

// Unlike count_zero_width, this accepts an error of any width, as long as it starts exactly at the
// offset.
bool ErrorTable::starts_at(ParseErrorKind kind, uint32_t offset) const {
  auto it = std::lower_bound(rows_.begin(), rows_.end(), offset, [](const Row& r, uint32_t o) { return r.start < o; });
  for (; it != rows_.end() && it->start == offset; ++it)
    if (it->kind == raw_error_kind(kind)) return true;
  return false;
}

bool ErrorTable::any_inside(std::initializer_list<ParseErrorKind> kinds, TextRange range) const {
  auto it =
      std::lower_bound(rows_.begin(), rows_.end(), range.start, [](const Row& r, uint32_t o) { return r.start < o; });
  // Both ends are inclusive, so a zero-width error at the very end counts: for range 3..8, an
  // error 8..8 is inside and 6..9 is not.
  for (; it != rows_.end() && it->start <= range.end; ++it) {
    // Rows are sorted by start, not end, so one that reaches past the range says nothing about the
    // next and the scan goes on.
    if (it->end > range.end) continue;
    for (ParseErrorKind kind : kinds)
      if (it->kind == raw_error_kind(kind)) return true;
  }
  return false;
}

// ----- shared atoms

bool is_insignificant_kind(K kind) {
  if (is_trivia(kind) || is_word_keyword(kind)) return true;
  // Relies on the declaration order of SyntaxKind: a kind added between LPAREN and DOLLAR becomes
  // insignificant and disappears from significant_elements.
  return raw(kind) >= raw(K::LPAREN) && raw(kind) <= raw(K::DOLLAR);
}

bool is_operator_kind(K kind) {
  uint16_t k = raw(kind);
  // Four ranges of the enum, so the order of its members matters here too. DOLLAR is in the last
  // range and also in the insignificant one: it is an operator here, yet significant_elements
  // drops its token.
  return (k >= raw(K::EQ) && k <= raw(K::DOT_DOT)) || (k >= raw(K::PIPE_GT) && k <= raw(K::TILDE)) ||
         (k >= raw(K::DOT_PLUS) && k <= raw(K::DOT_XOR_EQ)) || (k >= raw(K::DOLLAR) && k <= raw(K::UNICODE_OP));
}

// Gives the text and the class that decides the list shape in Projector::elements. Dotted kinds
// omit their dot because the `dotcall-i` head carries it, while `.=`, `.&&` and `.||` keep theirs,
// being heads themselves.
OperatorSpelling operator_spelling(K kind) {
  using C = OperatorClass;
  switch (kind) {
    case K::EQ: return {C::Syntactic, "="};
    case K::AND_AND: return {C::Syntactic, "&&"};
    case K::OR_OR: return {C::Syntactic, "||"};
    case K::SUBTYPE: return {C::Syntactic, "<:"};
    case K::SUPERTYPE: return {C::Syntactic, ">:"};
    case K::LONG_ARROW: return {C::Syntactic, "-->"};
    case K::DOT_EQ: return {C::Syntactic, ".="};
    case K::DOT_AND_AND: return {C::Syntactic, ".&&"};
    case K::DOT_OR_OR: return {C::Syntactic, ".||"};
    case K::PLUS: return {C::Plain, "+"};
    case K::MINUS: return {C::Plain, "-"};
    case K::STAR: return {C::Plain, "*"};
    case K::SLASH: return {C::Plain, "/"};
    case K::BACKSLASH: return {C::Plain, "\\"};
    case K::SLASH_SLASH: return {C::Plain, "//"};
    case K::CARET: return {C::Plain, "^"};
    case K::PERCENT: return {C::Plain, "%"};
    case K::PLUS_PERCENT: return {C::Plain, "+%"};
    case K::PLUS_PLUS: return {C::Plain, "++"};
    case K::MINUS_PERCENT: return {C::Plain, "-%"};
    case K::STAR_PERCENT: return {C::Plain, "*%"};
    case K::EQ_EQ: return {C::Plain, "=="};
    case K::NOT_EQ: return {C::Plain, "!="};
    case K::EQ_EQ_EQ: return {C::Plain, "==="};
    case K::NOT_EQ_EQ: return {C::Plain, "!=="};
    case K::LT: return {C::Plain, "<"};
    case K::LE: return {C::Plain, "<="};
    case K::GT: return {C::Plain, ">"};
    case K::GE: return {C::Plain, ">="};
    case K::COLON: return {C::Plain, ":"};
    case K::LEFT_RIGHT_ARROW: return {C::Plain, "<-->"};
    case K::LEFT_LONG_ARROW: return {C::Plain, "<--"};
    case K::FAT_ARROW: return {C::Plain, "=>"};
    case K::SHL: return {C::Plain, "<<"};
    case K::SHR: return {C::Plain, ">>"};
    case K::USHR: return {C::Plain, ">>>"};
    case K::DOT_DOT: return {C::Plain, ".."};
    case K::PIPE_GT: return {C::Plain, "|>"};
    case K::PIPE_LT: return {C::Plain, "<|"};
    case K::AMP: return {C::Plain, "&"};
    case K::PIPE: return {C::Plain, "|"};
    case K::TILDE: return {C::Plain, "~"};
    case K::DOLLAR: return {C::Plain, "$"};
    // The text is an error marker, not the source spelling, so `a ** b` through elements gives
    // `(call-i a (Error**) b)`.
    case K::STAR_STAR: return {C::Plain, "(Error**)"};
    case K::MINUS_MINUS: return {C::Plain, "(ErrorInvalidOperator)"};
    case K::DOT_PLUS: return {C::Dotted, "+"};
    case K::DOT_MINUS: return {C::Dotted, "-"};
    case K::DOT_STAR: return {C::Dotted, "*"};
    case K::DOT_SLASH: return {C::Dotted, "/"};
    case K::DOT_BACKSLASH: return {C::Dotted, "\\"};
    case K::DOT_SLASH_SLASH: return {C::Dotted, "//"};
    case K::DOT_CARET: return {C::Dotted, "^"};
    case K::DOT_PERCENT: return {C::Dotted, "%"};
    case K::DOT_EQ_EQ: return {C::Dotted, "=="};
    case K::DOT_NOT_EQ: return {C::Dotted, "!="};
    case K::DOT_EQ_EQ_EQ: return {C::Dotted, "==="};
    case K::DOT_NOT_EQ_EQ: return {C::Dotted, "!=="};
    case K::DOT_LT: return {C::Dotted, "<"};
    case K::DOT_LE: return {C::Dotted, "<="};
    case K::DOT_GT: return {C::Dotted, ">"};
    case K::DOT_GE: return {C::Dotted, ">="};
    case K::DOT_SHL: return {C::Dotted, "<<"};
    case K::DOT_SHR: return {C::Dotted, ">>"};
    case K::DOT_USHR: return {C::Dotted, ">>>"};
    case K::DOT_SUBTYPE: return {C::Dotted, "<:"};
    case K::DOT_SUPERTYPE: return {C::Dotted, ">:"};
    case K::DOT_FAT_ARROW: return {C::Dotted, "=>"};
    case K::DOT_LONG_ARROW: return {C::Dotted, "-->"};
    case K::DOT_LEFT_LONG_ARROW: return {C::Dotted, "<--"};
    case K::DOT_LEFT_RIGHT_ARROW: return {C::Dotted, "<-->"};
    case K::DOT_PIPE_GT: return {C::Dotted, "|>"};
    case K::DOT_TILDE: return {C::Dotted, "~"};
    case K::DOT_AMP: return {C::Dotted, "&"};
    case K::DOT_PIPE: return {C::Dotted, "|"};
    case K::DOT_STAR_STAR: return {C::Dotted, "(Error**)"};
    case K::DOT_MINUS_MINUS: return {C::Dotted, "(ErrorInvalidOperator)"};
    case K::DOT: return {C::Dot, "."};
    // Kinds without an entry, UNICODE_OP among them, give `?`; their spelling can only be read
    // from the token.
    default: return {C::Plain, "?"};
  }
}

// Makes equivalent spellings of a name print alike: first it replaces certain characters, then
// composes the result.
std::string normalize_identifier(std::string_view text) {
  // Neither step changes ASCII text, so the usual name skips the decoding.
  if (all_ascii(text)) return std::string(text);
  std::string mapped;
  mapped.reserve(text.size());
  size_t i = 0;
  while (i < text.size()) {
    utf8proc_int32_t c;
    utf8proc_ssize_t n = utf8proc_iterate(reinterpret_cast<const utf8proc_uint8_t*>(text.data() + i),
                                          static_cast<utf8proc_ssize_t>(text.size() - i), &c);
    if (n <= 0) {
      // An invalid byte is copied unchanged and decoding resumes at the next one. nfc then rejects
      // the whole string and returns it uncomposed, but the replacements already made remain.
      mapped += text[i++];
      continue;
    }
    switch (c) {
      // NFC does not merge the micro sign with Greek mu, so the pair needs an explicit entry.
      // Likewise the open e becomes epsilon, both middle dots the dot operator, the barred h of
      // U+210F the letter U+0127, and the minus sign an ASCII hyphen.
      case 0x00B5: c = 0x03BC; break;
      case 0x025B: c = 0x03B5; break;
      case 0x00B7:
      case 0x0387: c = 0x22C5; break;
      case 0x210F: c = 0x0127; break;
      case 0x2212: c = 0x002D; break;
      default: break;
    }
    append_utf8(mapped, static_cast<char32_t>(c));
    i += static_cast<size_t>(n);
  }
  return nfc(mapped);
}

// Applies only the dot and minus replacements, without composing. Text with none of the three
// characters is returned as it is.
std::string normalize_operator_text(std::string_view text) {
  constexpr std::string_view middle_dot = "\u00B7", greek_dot = "\u0387", minus_sign = "\u2212";
  if (text.find(middle_dot) == std::string_view::npos && text.find(greek_dot) == std::string_view::npos &&
      text.find(minus_sign) == std::string_view::npos)
    return std::string(text);
  std::string out;
  for (size_t i = 0; i < text.size();) {
    std::string_view rest = text.substr(i);
    if (rest.starts_with(middle_dot) || rest.starts_with(greek_dot)) {
      out += "\u22C5";
      // The steps are UTF-8 byte lengths: both dots take two bytes and the minus sign three. Other
      // bytes are copied singly, which cannot create a false match, as no sequence starts on a
      // continuation byte.
      i += 2;
    } else if (rest.starts_with(minus_sign)) {
      out += '-';
      i += 3;
    } else {
      out += text[i++];
    }
  }
  return out;
}

// Backslashes are special only in a run that ends at a quote or at the end of the text. Two before
// `n` stay two; two before a quote become one, and three before a quote become one plus a literal
// quote.
std::string unescape_raw_content(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  size_t i = 0;
  while (i < text.size()) {
    if (text[i] != '\\') {
      out += text[i++];
      continue;
    }
    size_t run = 0;
    while (i + run < text.size() && text[i + run] == '\\') ++run;
    size_t after = i + run;
    // The end of the text is treated like a quote because the closing delimiter would come next,
    // so two trailing backslashes stand for one.
    if (after == text.size() || text[after] == '"') {
      out.append(run / 2, '\\');
      if (run % 2 == 1) {
        out += '"';
        // The quote was written as part of the run, so it is stepped over.
        i = after < text.size() ? after + 1 : after;
      } else {
        i = after;  // an even run: the quote is copied as an ordinary character
      }
    } else {
      out.append(run, '\\');
      i = after;
    }
  }
  return out;
}

std::string sexpr_list(std::string_view head, Texts items) {
  // The exact length: the head and two parentheses, plus each item with the space before it.
  size_t size = head.size() + 2;
  for (const std::string& item : items) size += item.size() + 1;
  std::string out;
  out.reserve(size);
  out += '(';
  out += head;
  // An empty item still writes its space, so callers that want nothing there must leave the item
  // out.
  for (const std::string& item : items) {
    out += ' ';
    out += item;
  }
  out += ')';
  return out;
}

// Names the kind in the output, so a node without a projection shows up instead of vanishing.
std::string unsupported(K kind) { return "(unsupported " + std::string(kind_name(kind)) + ")"; }

// ----- element helpers

std::vector<SyntaxNode> Projector::child_nodes(const SyntaxNode& node) {
  std::vector<SyntaxNode> out;
  for (const SyntaxNode& child : node.children()) out.push_back(child);
  return out;
}

Texts Projector::nodes(std::span<const SyntaxNode> list) {
  Texts out;
  out.reserve(list.size());
  for (const SyntaxNode& child : list) out.push_back(node(child));
  return out;
}

// Projects child nodes only. Tokens such as keywords, commas and operators do not appear, so a
// caller that needs one must read it from children_with_tokens.
Texts Projector::children(const SyntaxNode& parent) {
  Texts out;
  for (const SyntaxNode& child : parent.children()) out.push_back(node(child));
  return out;
}

std::vector<SyntaxElement> Projector::significant_elements(const SyntaxNode& parent) {
  std::vector<SyntaxElement> out;
  for (const SyntaxElement& child : parent.children_with_tokens())
    if (child.is_node() || !is_insignificant_kind(child.kind())) out.push_back(child);
  return out;
}

std::optional<std::string> Projector::first_operator_text(std::span<const SyntaxElement> list) {
  for (const SyntaxElement& e : list)
    if (e.is_token() && is_operator_kind(e.kind())) return normalize_operator_text(e.as_token().text());
  return std::nullopt;
}

// Projects a node in full and a token as an atom. An empty optional marks a token that has no text
// in the output, such as a comma.
std::optional<std::string> Projector::element(const SyntaxElement& e) {
  if (e.is_node()) return node(e.as_node());
  const SyntaxToken& token = e.as_token();
  switch (token.kind()) {
    case K::IDENT: return normalize_identifier(token.text());
    case K::INTEGER:
    case K::BIN_INT:
    case K::OCT_INT:
    case K::HEX_INT: return std::string(token.text());
    case K::FLOAT:
    case K::FLOAT32: return float_text_as_read(token.text());
    case K::CHAR: return char_atom(token);
    case K::END_KW: return std::string("end");
    case K::TRUE_KW: return std::string("true");
    case K::FALSE_KW: return std::string("false");
    default: break;
  }
  if (is_operator_kind(token.kind())) return std::string(token.text());
  return std::nullopt;
}

// Narrower than element: the only token accepted is an identifier, so literals, keywords and
// operators give nothing.
std::optional<std::string> Projector::element_name_or_sexpr(const SyntaxElement& e) {
  if (e.is_node()) return node(e.as_node());
  if (e.kind() == K::IDENT) return normalize_identifier(e.as_token().text());
  return std::nullopt;
}

std::string Projector::elements(std::span<const SyntaxElement> list) {
  // Exactly three elements around an operator token are an infix expression that the tree left
  // flat. `a + b` gives `(call-i a + b)`, `a .+ b` gives `(dotcall-i a + b)` and `A <: B` gives
  // `(<: A B)`.
  if (list.size() == 3 && list[1].is_token() && is_operator_kind(list[1].kind())) {
    std::string left = element(list[0]).value_or("");
    std::string right = element(list[2]).value_or("");
    OperatorSpelling spelling = operator_spelling(list[1].kind());
    std::string s(spelling.text);
    switch (spelling.op_class) {
      case OperatorClass::Plain: return "(call-i " + left + " " + s + " " + right + ")";
      case OperatorClass::Syntactic: return "(" + s + " " + left + " " + right + ")";
      case OperatorClass::Dot: return "(. " + left + " " + right + ")";
      case OperatorClass::Dotted: return "(dotcall-i " + left + " " + s + " " + right + ")";
    }
  }
  if (list.size() == 1) return element(list[0]).value_or("");
  // Any other list is joined with single spaces and no parentheses. Elements without text are
  // skipped before the space is added, so they leave no gap.
  std::string out;
  for (const SyntaxElement& e : list) {
    std::optional<std::string> text = element(e);
    if (!text) continue;
    if (!out.empty()) out += ' ';
    out += *text;
  }
  return out;
}

std::string Projector::name_atom(const SyntaxNode& name) {
  for (const SyntaxElement& child : name.children_with_tokens()) {
    if (!child.is_token()) continue;
    // Keywords are accepted as well, since the parser can wrap one in a NAME. The first match
    // wins, and a node without one gives an empty string.
    if (child.kind() == K::IDENT || is_keyword(child.kind())) return normalize_identifier(child.as_token().text());
  }
  return {};
}

std::string Projector::string_content_text(const SyntaxNode& literal) {
  std::string out;
  // Joins the content tokens only, leaving out delimiters and prefix. Escapes are still in place,
  // so callers must resolve them.
  for (const SyntaxElement& child : literal.children_with_tokens())
    if (child.is_token() && child.kind() == K::STRING_CONTENT) out += child.as_token().text();
  return out;
}

Texts Projector::annotate_unterminated(const SyntaxNode& literal, Texts items) {
  uint32_t start = literal.offset();
  // Both errors are looked up at the start of the literal, not where the text runs out, so the
  // node's own offset is enough to find them.
  bool unterminated = errors.zero_width(ParseErrorKind::UnterminatedLiteral, start) ||
                      errors.zero_width(ParseErrorKind::InvalidStringMacroSuffix, start);
  if (unterminated) {
    // An empty string atom standing alone is replaced by the mark; any other content stays in
    // front of it.
    if (items.size() == 1 && items[0] == "\"\"") items.clear();
    items.push_back("(error-t)");
  }
  return items;
}

std::string Projector::nonstandard_identifier(const SyntaxNode& identifier) {
  // Escapes are resolved before normalising, so the name is composed from its real characters.
  // Empty content adds no item and gives `(var)`.
  std::string content = normalize_identifier(unescape_raw_content(string_content_text(identifier)));
  Texts items;
  if (!content.empty()) items.push_back(std::move(content));
  return sexpr_list("var", annotate_unterminated(identifier, std::move(items)));
}

// Uses the first child node if there is one, then a lone operator token, and otherwise an empty
// block for a missing condition.
std::string Projector::condition(const SyntaxNode& condition_node) {
  if (SyntaxNode first = condition_node.first_child()) return node(first);
  std::vector<SyntaxElement> list = significant_elements(condition_node);
  if (std::optional<std::string> op = first_operator_text(list)) return *op;
  return "(block)";
}

// ----- ERROR nodes

std::optional<std::string> Projector::error_keyword(const SyntaxNode& error) {
  // Without this error the keyword test does not apply, and error_node goes on to list the
  // children.
  if (!errors.any_inside({ParseErrorKind::UnexpectedBlockKeyword}, error.range())) return std::nullopt;
  for (const SyntaxElement& child : error.children_with_tokens()) {
    if (!child.is_token()) continue;
    if (is_word_keyword(child.kind())) return "(error " + std::string(child.as_token().text()) + ")";
  }
  return std::nullopt;
}

bool Projector::error_t_in_range(const SyntaxNode& error) {
  TextRange range = error.range();
  // any_inside includes both ends, so an empty node at offset 5 would otherwise pick up a
  // zero-width error at 5 that belongs to its neighbour.
  if (range.empty()) return false;
  return errors.any_inside({ParseErrorKind::ExpectedBreakLabel, ParseErrorKind::StrayClosingDelimiter,
                            ParseErrorKind::TrailingTokens, ParseErrorKind::RecoveryColonInImport},
                           range);
}

std::optional<std::string> Projector::error_element(const SyntaxElement& e) {
  if (e.is_node()) return node(e.as_node());
  // Must come before the is_insignificant_kind test, which drops word keywords and the run of
  // kinds from LPAREN. Inside an error, stray delimiters are written as a cross and stray closing
  // keywords by their text.
  switch (e.kind()) {
    case K::LPAREN:
    case K::RPAREN:
    case K::LBRACKET:
    case K::RBRACKET:
    case K::LBRACE:
    case K::RBRACE:
    case K::COMMA:
    case K::SEMICOLON:
    case K::AT: return std::string("\u2718");
    case K::END_KW:
    case K::ELSEIF_KW:
    case K::ELSE_KW:
    case K::CATCH_KW:
    case K::FINALLY_KW:
    case K::TRANSPOSE: return std::string(e.as_token().text());
    // A dot is left out explicitly, as element would write an operator token as text.
    case K::DOT: return std::nullopt;
    default: break;
  }
  if (is_insignificant_kind(e.kind())) return std::nullopt;
  return element(e);
}

std::string Projector::error_list(std::string_view head, const SyntaxNode& error) {
  Texts items;
  for (const SyntaxElement& child : error.children_with_tokens())
    if (std::optional<std::string> text = error_element(child)) items.push_back(std::move(*text));
  return sexpr_list(head, std::move(items));
}

std::string Projector::error_node(const SyntaxNode& error) {
  // The keyword form takes precedence and shows only the keyword, not the other children.
  // Otherwise all children are listed under `error-t` or `error`.
  if (std::optional<std::string> keyword = error_keyword(error)) return *keyword;
  return error_list(error_t_in_range(error) ? "error-t" : "error", error);
}

// ----- the dispatcher

// Every descent into a child comes through here, so this is where the
// recursion moves to a fresh stack when the current one runs low: the loops of
// the parser make `a.b.b.b` with a million members a tree a million deep.
std::string Projector::node(const SyntaxNode& n) {
  return with_stack_room([&] { return dispatch(n); });
}

// Chooses the projection by kind; several kinds share one method and differ in the head passed to
// it. SIGNATURE has no case, because Projector::signature unpacks it, so passing one to node gives
// the unsupported form.
std::string Projector::dispatch(const SyntaxNode& n) {
  switch (n.kind()) {
    // Kinds projected through children alone lose their tokens, so this form suits only nodes
    // whose meaning lies in the head and the child nodes.
    case K::ROOT: return sexpr_list("toplevel", children(n));
    case K::LITERAL: return literal(n);
    case K::STRING_LITERAL: return string_literal(n);
    case K::CMD_LITERAL: return cmd_literal(n);
    case K::NONSTANDARD_IDENTIFIER: return nonstandard_identifier(n);
    case K::INTERPOLATION: return interpolation(n);
    case K::NAME: return name_atom(n);
    case K::BINARY_EXPR: return binary_expr(n);
    case K::RANGE_EXPR: return range_expr(n);
    case K::COMPARISON_EXPR: return comparison(n);
    case K::UNARY_EXPR: return unary_expr(n);
    case K::PAREN_EXPR: return paren_expr(n);
    case K::TUPLE_EXPR: return bracketed_list("tuple-p", n);
    case K::BARE_TUPLE_EXPR: return sexpr_list("tuple", children(n));
    case K::PAREN_BLOCK: return paren_block(n);
    case K::TOPLEVEL_SEMICOLON: return sexpr_list("toplevel-;", children(n));
    case K::DOC: return sexpr_list("doc", children(n));
    case K::VECT_EXPR: return bracketed_list("vect", n);
    case K::MATRIX_EXPR: return matrix(n);
    case K::TYPED_MATRIX_EXPR: return typed_matrix(n);
    case K::BRACESCAT_EXPR: return bracescat(n);
    case K::COMPREHENSION: return comprehension("comprehension", n);
    case K::BRACES_COMPREHENSION: return comprehension("braces", n);
    case K::TYPED_COMPREHENSION: return typed_comprehension(n);
    case K::GENERATOR: return generator(n);
    case K::CALL_EXPR: return call_like("call", n);
    case K::INDEX_EXPR: return call_like("ref", n);
    case K::DOT_CALL_EXPR: return dot_call(n);
    case K::CURLY_EXPR: return call_like("curly", n);
    case K::BRACES: return bracketed_list("braces", n);
    case K::TYPE_ANNOTATION: return type_annotation(n);
    case K::WHERE_EXPR: return where(n);
    case K::SPLAT_EXPR: return splat(n);
    case K::POSTFIX_EXPR: return postfix(n);
    case K::END_MARKER: return "end";
    case K::BEGIN_MARKER: return "begin";
    case K::OPERATOR_ATOM: return operator_atom(n);
    case K::ASSIGNMENT_EXPR: return assignment(n);
    case K::ARROW_EXPR: return arrow(n);
    case K::JUXTAPOSE_EXPR: return juxtapose(n);
    case K::TERNARY_EXPR: return ternary(n);
    case K::IF_EXPR: return if_expr(n);
    case K::CONDITION: return condition(n);
    case K::FUNCTION_DEF: return function_def("function", n);
    case K::MACRO_DEF: return function_def("macro", n);
    case K::BLOCK: return sexpr_list("block", children(n));
    case K::BEGIN_EXPR: return begin_block(n);
    case K::WHILE_EXPR: return while_expr(n);
    case K::FOR_EXPR: return for_expr(n);
    case K::OUTER_BINDING: return sexpr_list("outer", children(n));
    case K::LET_EXPR: return let_expr(n);
    case K::QUOTE_EXPR: return quote_expr(n);
    case K::QUOTE_SYM: return quote_symbol(n);
    case K::TRY_EXPR: return try_expr(n);
    case K::STRUCT_DEF: return struct_def(n);
    case K::ABSTRACT_DEF: return abstract_def(n);
    case K::PRIMITIVE_DEF: return primitive_def(n);
    case K::TYPEGROUP_DEF: return typegroup(n);
    case K::MODULE_DEF: return module_def(n);
    case K::DO_EXPR: return do_expr(n);
    case K::RETURN_EXPR: return return_expr(n);
    case K::BREAK_EXPR: return jump("break", n);
    case K::CONTINUE_EXPR: return jump("continue", n);
    case K::CONST_STMT: return const_stmt(n);
    case K::GLOBAL_STMT: return declaration("global", n);
    case K::LOCAL_STMT: return declaration("local", n);
    case K::IMPORT_STMT: return import_stmt("import", n);
    case K::USING_STMT: return import_stmt("using", n);
    case K::EXPORT_STMT: return export_stmt(n);
    case K::PUBLIC_STMT: return public_stmt(n);
    case K::IMPORT_PATH: return import_path(n);
    case K::IMPORT_ALIAS: return import_alias(n);
    case K::MACRO_CALL: return macro_call(n);
    case K::ERROR: return error_node(n);
    default: return unsupported(n.kind());
  }
}

}  // namespace quelm::sexpr

namespace quelm::sexpr {

// The errors must come from the same parse as the root: they are matched to nodes and tokens by
// source offset alone, so a list from other text would put marks in the wrong places.
std::string to_sexpr(const SyntaxNode& root, std::span<const ParseError> errors) {
  sexpr::Projector projector(errors);
  return projector.node(root);
}

}  // namespace quelm::sexpr
