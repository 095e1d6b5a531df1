#include "ide/hover/markdown_plain_text.hpp"

#include "markup/doc_markup.hpp"

namespace quelm::ide {
namespace {

using syntax::DocKind;
using syntax::DocSyntaxNode;
using syntax::DocSyntaxToken;

bool within(const DocSyntaxToken& token, DocKind kind) {
  for (DocSyntaxNode node = token.parent(); node; node = node.parent())
    if (node.kind() == kind) return true;
  return false;
}

// What a token gives the plain text.
enum class TokenRole : uint8_t {
  Keep,
  Drop,
  // A sign at a line's start ("#", ">", "!!!"): the blanks after it go too.
  DropWithBlanks,
  // A fence: its whole line goes.
  DropLine,
};

TokenRole role_of(const DocSyntaxToken& token) {
  switch (token.kind()) {
    case DocKind::CODE_FENCE: return TokenRole::DropLine;
    case DocKind::HEADING_MARKER:
    case DocKind::QUOTE_MARKER: return TokenRole::DropWithBlanks;
    case DocKind::INFO_STRING: return TokenRole::Drop;
    // An autolink's destination is its text.
    case DocKind::LINK_DESTINATION: return within(token, DocKind::AUTOLINK) ? TokenRole::Keep : TokenRole::Drop;
    case DocKind::MARKER:
      // A table's bars keep its cells apart; "$" is Julia's interpolation.
      if (within(token, DocKind::TABLE) || within(token, DocKind::DOC_INTERPOLATION)) return TokenRole::Keep;
      return token.parent().kind() == DocKind::ADMONITION ? TokenRole::DropWithBlanks : TokenRole::Drop;
    default: return TokenRole::Keep;
  }
}

void drop_blanks_at_end(std::string& out) {
  while (!out.empty() && (out.back() == ' ' || out.back() == '\t')) out.pop_back();
}

// The text of the tokens that plain text keeps, line by line as written.
std::string kept_text(const DocSyntaxNode& root) {
  std::string out;
  bool skip_blanks = false;
  bool skip_line = false;
  for (const DocSyntaxToken& token : root.tokens()) {
    DocKind kind = token.kind();
    if (skip_line) {
      skip_line = kind != DocKind::DOC_NEWLINE;
      continue;
    }
    if (skip_blanks && kind == DocKind::DOC_WHITESPACE) continue;
    skip_blanks = false;
    switch (role_of(token)) {
      case TokenRole::Keep: out += kind == DocKind::ESCAPE ? token.text().substr(1) : token.text(); break;
      case TokenRole::Drop: break;
      case TokenRole::DropWithBlanks: skip_blanks = true; break;
      case TokenRole::DropLine:
        drop_blanks_at_end(out);
        skip_line = true;
        break;
    }
  }
  return out;
}

// Lines without trailing blanks, one empty line for a run of them, none at
// either end.
std::string tidy_lines(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  bool empty_before = false;
  for (size_t start = 0; start <= text.size();) {
    size_t end = std::min(text.find('\n', start), text.size());
    std::string_view line = text.substr(start, end - start);
    while (!line.empty() && (line.back() == ' ' || line.back() == '\t' || line.back() == '\r')) line.remove_suffix(1);
    start = end + 1;
    if (line.empty()) {
      empty_before = !out.empty();
      continue;
    }
    if (!out.empty()) out += empty_before ? "\n\n" : "\n";
    empty_before = false;
    out += line;
  }
  return out;
}

}  // namespace

std::string markdown_plain_text(std::string_view markdown) {
  syntax::DocParseResult parsed = syntax::parse_documentation(markdown);
  return tidy_lines(kept_text(parsed.root));
}

}  // namespace quelm::ide
