// Checks over the finished tree, for errors that are plainer to see there
// than while parsing:
//
//   const x              "expected assignment after `const`"
//   function f; end      "invalid function signature: expected a call, not a bare name"
//   catch f(e)           "catch variable must be an identifier"
//   export (a, b)        "invalid `export` item: expected a single symbol"
//   1e400                "overflow in floating point literal"
//   0x  0x1.8  ²  #= ... the lexer's error tokens and an unclosed block comment
//   ''  'ab'  "\q"       "empty character literal", "character literal holds more
//                        than one character", "invalid escape sequence `\q`"
//   "cost $5"            "identifier or parenthesized expression expected after `$` in string"
//
// One iterative walk (trees may be thousands of levels deep) visits every
// node and token in preorder and files each error under its check; the
// checks' lists are then appended in the checks' order, so errors come
// grouped by check and in preorder within a check.

#include "syntax/checks/validation.hpp"

#include <algorithm>
#include <array>
#include <charconv>
#include <limits>
#include <string>

#include <fmt/format.h>

#include "common/invariant.hpp"
#include "common/utf8.hpp"
#include "syntax/checks/error_groups.hpp"
#include "syntax/grammar/core.hpp"
#include "syntax/lexer.hpp"
#include "syntax/literal_content.hpp"
#include "syntax/parse_errors.hpp"

namespace quelm::syntax {
namespace {

using K = SyntaxKind;

// Each check files its errors under its group, so the lists are appended in
// the order error_groups.hpp gives (the grammar's slot stays empty here).
enum Check : uint8_t {
  Const = uint8_t(ErrorGroup::Const),
  Signature = uint8_t(ErrorGroup::Signature),
  Catch = uint8_t(ErrorGroup::Catch),
  Export = uint8_t(ErrorGroup::Export),
  Float = uint8_t(ErrorGroup::Float),
  Lexical = uint8_t(ErrorGroup::Lexical),
  Content = uint8_t(ErrorGroup::Content),
};
using Findings = std::array<std::vector<ParseError>, ERROR_GROUP_COUNT>;

// Appends the checks' errors in group order; an error filed under a group
// other than its kind's would break the order a reparse merges by.
void append_findings(Findings& found, std::vector<ParseError>& errors) {
  for (size_t group = 0; group < found.size(); ++group) {
    for (ParseError& error : found[group]) {
      require(size_t(error_group(error.kind)) == group, "check error filed under another group");
      errors.push_back(std::move(error));
    }
  }
}

ParseError make_error(ParseErrorKind kind, std::string_view message, uint32_t start, uint32_t end) {
  return ParseError{std::string(message), start, end, raw_error_kind(kind)};
}

// An empty range at the node's start.
ParseError error_before(ParseErrorKind kind, std::string_view message, const SyntaxNode& node) {
  return make_error(kind, message, node.offset(), node.offset());
}
ParseError error_before(ParseErrorKind kind, const SyntaxNode& node) {
  return error_before(kind, message_of(kind), node);
}

// The first child node of a kind, or null.
SyntaxNode first_child_of_kind(const SyntaxNode& node, K kind) {
  for (const SyntaxNode& child : node.children())
    if (child.kind() == kind) return child;
  return {};
}

bool has_direct_token(const SyntaxNode& node, K kind) {
  for (const SyntaxElement& child : node.children_with_tokens())
    if (child.is_token() && child.kind() == kind) return true;
  return false;
}

// `.+`, `.*` and the like: two bytes or more, a dot, then no second dot.
bool is_dotted_operator_text(std::string_view text) { return text.size() >= 2 && text[0] == '.' && text[1] != '.'; }

// ----- 1: const

// A `const` field of a struct body needs no value; a docstring may stand
// between the field and the body.
bool is_struct_field(const SyntaxNode& statement) {
  SyntaxNode parent = statement.parent();
  if (parent && parent.kind() == K::DOC) parent = parent.parent();
  if (!parent || parent.kind() != K::BLOCK) return false;
  SyntaxNode owner = parent.parent();
  return owner && owner.kind() == K::STRUCT_DEF;
}

void check_const(const SyntaxNode& statement, std::vector<ParseError>& out) {
  // `const global x = 1` and `const local x = 1` are looked through.
  SyntaxNode value = statement.first_child();
  while (value && (value.kind() == K::GLOBAL_STMT || value.kind() == K::LOCAL_STMT)) value = value.first_child();
  // An updating assignment (`+=`) is an ASSIGNMENT_EXPR without `=`.
  if (value && value.kind() == K::ASSIGNMENT_EXPR && has_direct_token(value, K::EQ)) return;
  if (is_struct_field(statement)) return;
  out.push_back(error_before(ParseErrorKind::ExpectedAssignmentAfterConst, statement));
}

// ----- 2: function and macro signatures

bool is_empty_block(const SyntaxNode& block) { return !block.first_child() && !has_direct_token(block, K::SEMICOLON); }

// With no body, a bare name is a generic function declaration (`function f
// end`); these names cannot be one.
bool is_undeclarable_name(const SyntaxNode& name) {
  if (name.kind() == K::ERROR) return true;
  if (name.kind() != K::OPERATOR_ATOM) return false;
  SyntaxToken token = name.first_token();
  if (!token) return false;
  std::string_view text = token.text();
  return text == "&" || text == "." || is_dotted_operator_text(text);
}

bool is_bare_name_signature(const SyntaxNode& definition, const SyntaxNode& first) {
  if (!first || !is_identifier_like(first)) return false;
  SyntaxNode block = first_child_of_kind(definition, K::BLOCK);
  if (block && !is_empty_block(block)) return true;
  return is_undeclarable_name(first);
}

// `function ($x) ... end`: one parameter, an interpolation or a macro call,
// possibly in further parentheses.
bool binds_macro_or_interpolation(const SyntaxNode& first) {
  if (!first || first.kind() != K::TUPLE_EXPR || has_direct_token(first, K::COMMA)) return false;
  SyntaxNode only = first.first_child();
  if (!only || only.next_sibling()) return false;
  while (only.kind() == K::PAREN_EXPR) {
    SyntaxNode inner = only.first_child();
    if (!inner) break;
    only = inner;
  }
  return only.kind() == K::INTERPOLATION || only.kind() == K::MACRO_CALL;
}

void check_signature(const SyntaxNode& definition, std::vector<ParseError>& out) {
  SyntaxNode signature = first_child_of_kind(definition, K::SIGNATURE);
  if (!signature) return;
  SyntaxNode first = signature.first_child();
  if (is_bare_name_signature(definition, first))
    out.push_back(error_before(ParseErrorKind::InvalidFunctionSignature,
                               "invalid function signature: expected a call, not a bare name", signature));
  else if (binds_macro_or_interpolation(first))
    out.push_back(error_before(ParseErrorKind::InvalidFunctionSignature,
                               "invalid function signature: macro call or interpolation cannot bind a parameter",
                               signature));
}

// ----- 3: catch variables

bool is_name_node(K kind) { return kind == K::NONSTANDARD_IDENTIFIER || kind == K::INTERPOLATION || kind == K::NAME; }

void check_catch(const SyntaxNode& clause, std::vector<ParseError>& out) {
  for (const SyntaxNode& child : clause.children()) {
    if (child.kind() == K::BLOCK) continue;
    if (!is_name_node(child.kind())) out.push_back(error_before(ParseErrorKind::CatchVariableNotIdentifier, child));
    return;
  }
}

// ----- 4: export items

bool is_single_symbol_node(const SyntaxNode& node) {
  if (is_name_node(node.kind())) return true;
  if (node.kind() != K::OPERATOR_ATOM) return false;
  for (const SyntaxElement& child : node.children_with_tokens()) {
    if (!child.is_token() || is_trivia(child.kind())) continue;
    return !is_dotted_operator_text(child.as_token().text());
  }
  return true;
}

// `(a)`, `(+)`, `($x)` name one symbol; `(a, b)`, `(f(x))` and `(.+)` do not.
bool is_single_symbol_paren(const SyntaxNode& paren) {
  SyntaxElement only;
  for (const SyntaxElement& child : paren.children_with_tokens()) {
    K kind = child.kind();
    if (child.is_token() && (is_trivia(kind) || kind == K::LPAREN || kind == K::RPAREN)) continue;
    if (only) return false;
    only = child;
  }
  if (!only) return false;
  return only.is_token() || is_single_symbol_node(only.as_node());
}

void check_export(const SyntaxNode& statement, std::vector<ParseError>& out) {
  for (const SyntaxNode& item : statement.children()) {
    bool invalid = item.kind() == K::TUPLE_EXPR || (item.kind() == K::PAREN_EXPR && !is_single_symbol_paren(item));
    if (invalid) out.push_back(error_before(ParseErrorKind::InvalidExportItem, item));
  }
}

// ----- 5: float literals that overflow

// Whether a decimal literal is at least one in magnitude: the power of ten
// of its first significant digit, plus its exponent, is not negative. This
// tells an overflow from an underflow when the reading is out of range.
bool magnitude_at_least_one(std::string_view text) {
  size_t mantissa_end = std::min(text.find_first_of("eE"), text.size());
  std::string_view mantissa = text.substr(0, mantissa_end);
  size_t first = mantissa.find_first_of("123456789");
  if (first == std::string_view::npos) return false;
  size_t point = std::min(mantissa.find('.'), mantissa.size());
  int64_t leading = first < point ? static_cast<int64_t>(point - first) - 1 : -static_cast<int64_t>(first - point);
  int64_t exponent = 0;
  size_t i = mantissa_end + 1;
  bool negative = i < text.size() && text[i] == '-';
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) ++i;
  // Saturates far beyond any floating-point range.
  for (; i < text.size() && exponent < (int64_t{1} << 40); ++i) exponent = exponent * 10 + (text[i] - '0');
  return leading + (negative ? -exponent : exponent) >= 0;
}

// Whether the decimal text reads as a number too large for its type.
template <class Float>
bool overflows(std::string_view text) {
  Float value{};
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (end != text.data() + text.size()) return false;  // not a readable number
  if (ec == std::errc::result_out_of_range) return magnitude_at_least_one(text);
  return ec == std::errc() && (value == std::numeric_limits<Float>::infinity());
}

bool is_raw(tree::RawKind raw, K kind) { return raw == raw_kind(kind); }

bool is_float_kind(tree::RawKind kind) { return is_raw(kind, K::FLOAT) || is_raw(kind, K::FLOAT32); }

ParseError float_overflow_error(TextRange literal) {
  return make_error(ParseErrorKind::FloatOverflow, message_of(ParseErrorKind::FloatOverflow), literal.start,
                    literal.end);
}

void check_float(const SyntaxNode& literal, std::vector<ParseError>& out) {
  for (tree::GreenElementRef child : literal.green().children()) {
    if (!child->is_token || !is_float_kind(child->kind)) continue;
    if (float_literal_overflows(child->as_token()->text(), is_raw(child->kind, K::FLOAT32)))
      out.push_back(float_overflow_error(literal.range()));
    return;
  }
}

// ----- 6: the lexer's faults

std::string describe_character(std::string_view text) {
  utf8::Decoded decoded = text.empty() ? utf8::Decoded{0, 0} : utf8::decode(text, 0);
  if (decoded.length == 0) return fmt::format("byte 0x{:02X}", text.empty() ? 0 : static_cast<unsigned char>(text[0]));
  return fmt::format("U+{:04X}", static_cast<uint32_t>(decoded.code_point));
}

void check_lexical_token(const SyntaxToken& token, uint32_t text_end, std::vector<ParseError>& out) {
  TextRange range = token.range();
  switch (token.kind()) {
    case K::ERROR_INVALID_NUMBER:
      out.push_back(make_error(ParseErrorKind::InvalidNumericLiteral, message_of(ParseErrorKind::InvalidNumericLiteral),
                               range.start, range.end));
      break;
    case K::ERROR_HEX_FLOAT_NO_P:
      out.push_back(make_error(ParseErrorKind::HexFloatWithoutExponent,
                               message_of(ParseErrorKind::HexFloatWithoutExponent), range.start, range.end));
      break;
    case K::ERROR_IDENTIFIER_START:
      out.push_back(make_error(ParseErrorKind::InvalidIdentifierStart,
                               fmt::format("character {} cannot start an identifier", describe_character(token.text())),
                               range.start, range.end));
      break;
    case K::ERROR_UNKNOWN_CHAR:
      out.push_back(make_error(ParseErrorKind::UnknownCharacter,
                               fmt::format("unknown character {}", describe_character(token.text())), range.start,
                               range.end));
      break;
    case K::BLOCK_COMMENT:
      // Only a comment that runs to the end of the text can be unclosed.
      if (range.end == text_end && !block_comment_is_closed(token.text()))
        out.push_back(make_error(ParseErrorKind::UnterminatedBlockComment,
                                 message_of(ParseErrorKind::UnterminatedBlockComment), range.start, range.start));
      break;
    default: break;
  }
}

// ----- 7: contents of character and string literals

ParseError content_error(const ContentVerdict& verdict, TextRange content) {
  using enum ParseErrorKind;
  if (verdict.fault == ContentFault::InvalidEscape)
    return make_error(InvalidEscapeSequence,
                      fmt::format(fmt::runtime(message_of(InvalidEscapeSequence)), verdict.escape), content.start,
                      content.end);
  ParseErrorKind kind = verdict.fault == ContentFault::EmptyCharacter ? EmptyCharacterLiteral : CharacterLiteralTooLong;
  return make_error(kind, message_of(kind), content.start, content.end);
}

// A character literal that runs to the end of the text is reported as
// unterminated; what it holds then is the rest of the text, not judged.
void check_character(const SyntaxToken& token, std::vector<ParseError>& out) {
  std::optional<std::string_view> content = closed_character_content(token.text());
  if (!content) return;
  ContentVerdict verdict = decode_character_content(*content).verdict;
  TextRange range = token.range();
  if (verdict.fault != ContentFault::None) out.push_back(content_error(verdict, {range.start + 1, range.end - 1}));
}

// Every `$` that starts no interpolation is reported over its byte.
void check_string_content(const SyntaxToken& token, std::vector<ParseError>& out) {
  if (!has_decoded_escapes(token)) return;
  std::string_view text = token.text();
  ContentVerdict verdict = judge_string_content(text);
  if (verdict.fault != ContentFault::None) out.push_back(content_error(verdict, token.range()));
  uint32_t start = token.range().start;
  for (size_t at = find_bare_dollar(text); at != std::string_view::npos; at = find_bare_dollar(text, at + 1)) {
    uint32_t offset = start + static_cast<uint32_t>(at);
    out.push_back(make_error(ParseErrorKind::InvalidInterpolation, message_of(ParseErrorKind::InvalidInterpolation),
                             offset, offset + 1));
  }
}

void check_token(const SyntaxToken& token, uint32_t text_end, Findings& found) {
  switch (token.kind()) {
    case K::CHAR: check_character(token, found[Content]); break;
    case K::STRING_CONTENT: check_string_content(token, found[Content]); break;
    default: check_lexical_token(token, text_end, found[Lexical]); break;
  }
}

void check_node(const SyntaxNode& node, Findings& found) {
  switch (node.kind()) {
    case K::CONST_STMT: check_const(node, found[Const]); break;
    case K::FUNCTION_DEF:
    case K::MACRO_DEF: check_signature(node, found[Signature]); break;
    case K::CATCH_CLAUSE: check_catch(node, found[Catch]); break;
    case K::EXPORT_STMT: check_export(node, found[Export]); break;
    case K::LITERAL: check_float(node, found[Float]); break;
    default: break;
  }
}

// Whether a check looks at this node: the walk below builds handles only for
// these. A LITERAL matters only with a float token among its children.
bool is_checked_node(const tree::GreenNode& node) {
  K kind = syntax_kind_from_raw(node.kind);
  if (kind != K::LITERAL) return is_checked_node_kind(kind);
  for (tree::GreenElementRef child : node.children())
    if (child->is_token && is_float_kind(child->kind)) return true;
  return false;
}

bool is_checked_green_token(const tree::GreenHeader& token, uint32_t end, uint32_t text_end) {
  return is_checked_token(syntax_kind_from_raw(token.kind), token.as_token()->text(), end == text_end);
}

// The element of a site: down from the root through the child that holds
// the site's offset, as many steps as its depth.
SyntaxElement element_at(const SyntaxNode& root, const CheckSite& site) {
  SyntaxNode node = root;
  for (uint32_t step = 1;; ++step) {
    uint32_t index = node.green().child_index_at(site.offset - node.offset());
    require(index < node.child_count(), "check site outside the tree");
    SyntaxElement child = node.child_or_token(index);
    if (step == site.depth) return child;
    require(child.is_node(), "check site below a token");
    node = child.as_node();
  }
}

// A preorder walk over the green tree with absolute offsets. Handles (which
// cost an allocation and reference counting each) are made only for the
// elements a check looks at, from the nearest ancestor that has one.
class CheckWalk {
 public:
  explicit CheckWalk(const SyntaxNode& root) : text_end_(root.range().end) {
    levels_.push_back({&root.green(), 0, root.offset(), 0, root});
  }

  void run(Findings& found) {
    while (!levels_.empty()) {
      Level& top = levels_.back();
      if (top.next == top.green->child_count()) {
        levels_.pop_back();
        continue;
      }
      uint32_t index = top.next++;
      tree::GreenElementRef child = top.green->child(index);
      uint32_t offset = top.offset + top.green->child_offset(index);
      if (child->is_token) {
        if (is_checked_green_token(*child, offset + child->text_len, text_end_))
          check_token(handle_of_child(index).as_token(), text_end_, found);
        continue;
      }
      const tree::GreenNode& node = *child->as_node();
      if (is_checked_node(node)) check_node(handle_of_child(index).as_node(), found);
      levels_.push_back({&node, 0, offset, index, {}});
    }
  }

 private:
  struct Level {
    const tree::GreenNode* green;
    uint32_t next;      // the child to visit next
    uint32_t offset;    // absolute start
    uint32_t index;     // among the parent's children
    SyntaxNode handle;  // made on demand
  };

  // The handle of child `index` of the deepest level.
  SyntaxElement handle_of_child(uint32_t index) {
    size_t known = levels_.size() - 1;
    while (!levels_[known].handle) --known;  // the root always has one
    for (size_t i = known + 1; i < levels_.size(); ++i)
      levels_[i].handle = levels_[i - 1].handle.child_or_token(levels_[i].index).as_node();
    return levels_.back().handle.child_or_token(index);
  }

  uint32_t text_end_;
  std::vector<Level> levels_;
};

}  // namespace

bool float_literal_overflows(std::string_view raw, bool float32) {
  if (raw.find("0x") != std::string_view::npos || raw.find("0X") != std::string_view::npos) return false;
  // Most literals read as they stand; only separators, a `f` exponent and a
  // U+2212 exponent sign need a copy.
  bool unicode_sign = raw.find('\xE2') != std::string_view::npos;
  if (!float32 && !unicode_sign && raw.find('_') == std::string_view::npos) return overflows<double>(raw);
  std::string text;
  text.reserve(raw.size());
  for (char c : raw)
    if (c != '_') text.push_back(c);
  if (unicode_sign) text = float_text_as_read(text);
  if (!float32) return overflows<double>(text);
  size_t marker = text.find_first_of("fF");
  if (marker != std::string::npos) text[marker] = 'e';
  return overflows<float>(text);
}

void run_post_parse_checks(const SyntaxNode& root, const CheckNotes& notes, std::vector<ParseError>& errors) {
  Findings found;
  uint32_t text_end = root.range().end;
  for (TextRange literal : notes.float_overflows) found[Float].push_back(float_overflow_error(literal));
  for (const CheckSite& site : notes.sites) {
    SyntaxElement element = element_at(root, site);
    require(element.is_token() == site.is_token, "check site of the wrong element");
    if (site.is_token)
      check_token(element.as_token(), text_end, found);
    else
      check_node(element.as_node(), found);
  }
  append_findings(found, errors);
}

void run_post_parse_checks(const SyntaxNode& root, std::vector<ParseError>& errors) {
  Findings found;
  check_node(root, found);
  CheckWalk(root).run(found);
  append_findings(found, errors);
}

}  // namespace quelm::syntax
