// The tree's share of the semantic tokens: one walk over the tokens, each
// classified by its kind and its parent's kind.

#include "ide/semantic_tokens/semantic_tokens.hpp"
#include "tree/green.hpp"

namespace quelm::ide {
namespace {

using syntax::SyntaxKind;

bool is_number(SyntaxKind kind) {
  switch (kind) {
    case SyntaxKind::INTEGER:
    case SyntaxKind::BIN_INT:
    case SyntaxKind::OCT_INT:
    case SyntaxKind::HEX_INT:
    case SyntaxKind::FLOAT:
    case SyntaxKind::FLOAT32: return true;
    default: return false;
  }
}

bool is_literal_piece(SyntaxKind kind) {
  switch (kind) {
    case SyntaxKind::STRING_DELIM_OPEN:
    case SyntaxKind::STRING_DELIM_CLOSE:
    case SyntaxKind::CMD_DELIM_OPEN:
    case SyntaxKind::CMD_DELIM_CLOSE:
    case SyntaxKind::STRING_CONTENT: return true;
    default: return false;
  }
}

// Where a macro name stands in its "@": `@time` is the sigil and the name
// right after it, which the tree keeps as two tokens of one MACRO_NAME.
enum class MacroNameState : uint8_t { BeforeSigil, AfterSigil, Done };

std::optional<TokenType> macro_name_token(SyntaxKind kind, MacroNameState& state) {
  if (kind == SyntaxKind::WHITESPACE || kind == SyntaxKind::NEWLINE) return std::nullopt;
  if (kind == SyntaxKind::AT) {
    state = MacroNameState::AfterSigil;
    return TokenType::Macro;
  }
  bool names = state == MacroNameState::AfterSigil && kind != SyntaxKind::LPAREN && kind != SyntaxKind::RPAREN;
  state = MacroNameState::Done;
  if (names) return TokenType::Macro;
  return std::nullopt;
}

std::optional<TokenType> token_type(SyntaxKind kind, SyntaxKind parent) {
  if (is_number(kind)) return TokenType::Number;
  if (kind == SyntaxKind::CHAR) return TokenType::String;
  if (syntax::is_keyword(kind)) return TokenType::Keyword;
  if (parent == SyntaxKind::STRING_LITERAL || parent == SyntaxKind::CMD_LITERAL) {
    if (is_literal_piece(kind)) return TokenType::String;
    if (kind == SyntaxKind::STRING_PREFIX || kind == SyntaxKind::STRING_SUFFIX) return TokenType::Macro;
  }
  return std::nullopt;
}

void append_extending(std::vector<TokenSpan>& spans, TokenSpan span) {
  if (!spans.empty() && spans.back().type == span.type && spans.back().end == span.start) {
    spans.back().end = span.end;
    return;
  }
  spans.push_back(span);
}

}  // namespace

// An explicit stack over the green nodes: depth is unbounded, and no red
// handle is made for a token.
std::vector<TokenSpan> lexical_token_spans(const syntax::SyntaxNode& root) {
  struct Frame {
    const tree::GreenNode* green;
    uint32_t offset;
    uint32_t next_child;
    SyntaxKind kind;
    MacroNameState macro = MacroNameState::BeforeSigil;
  };
  std::vector<TokenSpan> spans;
  std::vector<Frame> stack{{&root.green(), root.offset(), 0, root.kind()}};
  while (!stack.empty()) {
    Frame& top = stack.back();
    if (top.next_child == top.green->child_count()) {
      stack.pop_back();
      continue;
    }
    uint32_t index = top.next_child++;
    uint32_t offset = top.offset + top.green->child_offset(index);
    SyntaxKind kind = syntax::syntax_kind_from_raw(top.green->child_kind(index));
    if (const tree::GreenNode* node = top.green->child_node(index)) {
      if (top.kind == SyntaxKind::MACRO_NAME) top.macro = MacroNameState::Done;
      stack.push_back({node, offset, 0, kind});
      continue;
    }
    std::optional<TokenType> type =
        top.kind == SyntaxKind::MACRO_NAME ? macro_name_token(kind, top.macro) : token_type(kind, top.kind);
    if (type) append_extending(spans, {offset, offset + top.green->child_len(index), *type});
  }
  return spans;
}

}  // namespace quelm::ide
