// Prefixed string and command literals: the macro the prefix calls, and the
// names the literal's text splices. The text goes to the macro raw, so the
// parser makes no interpolation nodes for it; the scan below reads `$name`
// and `$(...)` itself, character by character, so that a name never starts
// or ends inside a character, also in text that is not valid UTF-8.

#include <string>

#include "common/utf8.hpp"
#include "semantic/builder/visit.hpp"
#include "semantic/builder/visit_macros.hpp"
#include "semantic/syntax_readers.hpp"
#include "syntax/accessors.hpp"
#include "syntax/unicode_ops.hpp"

namespace quelm::semantic {

using syntax::SyntaxKind;

namespace {

// One name found in a literal's text, at `start..end` of a token that begins
// at `base`: recorded only when it resolves, since the macro may well read
// the `$` as something else.
void record_string_read(SemanticBuilder& builder, std::string_view name, uint32_t base, uint32_t start, uint32_t end,
                        ScopeId scope) {
  if (name == "_") return;
  std::optional<BindingId> binding = lookup_visible(builder, name, scope, false);
  if (!binding) return;
  builder.model.bindings[*binding].used = true;
  builder.model.references.push_back(
      {binding, builder.names.name(name), base + start, base + end, scope, false, ReferenceAccess::Read});
}

// The character at `position` starts an identifier; an invalid byte starts none.
bool starts_identifier(std::string_view text, uint32_t position) {
  utf8::Decoded decoded = utf8::decode(text, position);
  return decoded.length != 0 && syntax::is_identifier_start(decoded.code_point);
}

// The names of `$(...)`, from its "(" at `open`: every identifier that does
// not follow a "." (`z` of `y.z` is a field). Returns the position after the
// closing ")", or none when the text ends first.
std::optional<uint32_t> scan_parenthesized(SemanticBuilder& builder, std::string_view text, uint32_t base,
                                           uint32_t open, ScopeId scope) {
  auto size = static_cast<uint32_t>(text.size());
  uint32_t depth = 0;
  bool after_dot = false;
  uint32_t position = open;
  while (position < size) {
    char c = text[position];
    if (c == '(' || c == ')') {
      if (c == ')' && depth == 1) return position + 1;
      depth = c == '(' ? depth + 1 : depth - 1;
      after_dot = false;
      ++position;
    } else if (starts_identifier(text, position)) {
      uint32_t end = identifier_end(text, position);
      if (!after_dot) record_string_read(builder, text.substr(position, end - position), base, position, end, scope);
      position = end;
    } else {
      after_dot = c == '.';
      position += utf8::char_length_or_one(text, position);
    }
  }
  return std::nullopt;
}

// One STRING_CONTENT token. A "$" is one byte that never occurs inside a
// multi-byte character, so searching for it keeps to character boundaries.
void scan_content(SemanticBuilder& builder, const SyntaxToken& content, ScopeId scope) {
  std::string_view text = content.text();
  uint32_t base = content.range().start;
  size_t dollar = text.find('$');
  while (dollar != std::string_view::npos && dollar + 1 < text.size()) {
    auto after = static_cast<uint32_t>(dollar + 1);
    uint32_t resume = after;
    if (text[after] == '(') {
      std::optional<uint32_t> closed = scan_parenthesized(builder, text, base, after, scope);
      if (!closed) return;
      resume = *closed;
    } else if (starts_identifier(text, after)) {
      resume = identifier_end(text, after);
      record_string_read(builder, text.substr(after, resume - after), base, after, resume, scope);
    }
    dollar = text.find('$', resume);
  }
}

std::optional<SyntaxToken> string_prefix(const SyntaxNode& literal) {
  return syntax::child_token(literal, SyntaxKind::STRING_PREFIX);
}

}  // namespace

void record_string_macro(SemanticBuilder& builder, const SyntaxNode& literal, ScopeId scope, std::string_view suffix) {
  std::optional<SyntaxToken> prefix = string_prefix(literal);
  if (!prefix) return;
  std::string name(prefix->text());
  name += suffix;
  std::optional<BindingId> binding = lookup_visible(builder, name, scope, true);
  if (!binding) return;
  builder.model.bindings[*binding].used = true;
  TextRange range = prefix->range();
  builder.model.references.push_back(
      {binding, builder.names.name(name), range.start, range.end, scope, true, ReferenceAccess::Read});
}

void scan_prefixed_string(SemanticBuilder& builder, const SyntaxNode& literal, ScopeId scope) {
  if (!string_prefix(literal)) return;
  for (const SyntaxElement& child : literal.children_with_tokens())
    if (child.kind() == SyntaxKind::STRING_CONTENT) scan_content(builder, child.as_token(), scope);
}

}  // namespace quelm::semantic
