#pragma once
// The outline of a Julia document: modules, types, functions, macros,
// constants, struct fields and the section headings of docstrings, nested as
// the source nests them. Byte ranges throughout; the caller converts them to
// positions. The display-name rules are shared with the hierarchies, so a
// definition carries one name everywhere.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ide/symbol_kind.hpp"
#include "syntax/syntax_tree.hpp"

namespace quelm::ide {

struct SymbolName {
  std::string text;
  syntax::TextRange range;
};

struct DocumentSymbol {
  std::string name;
  std::optional<std::string> detail;
  SymbolKind kind = SymbolKind::Function;
  syntax::TextRange range;
  syntax::TextRange selection;
  std::vector<DocumentSymbol> children;
};

// The name of a name-bearing expression: a NAME, a `var"..."`, a qualified
// name `A.B.c` (whole), the left side of `Foo <: Bar`, the head of `Foo{T}`.
std::optional<SymbolName> symbol_display_name(const syntax::SyntaxNode& node);
// The name of the function a CALL_EXPR calls.
std::optional<SymbolName> callee_display_name(const syntax::SyntaxNode& call);
// The head of a definition: the first child node of its SIGNATURE.
std::optional<syntax::SyntaxNode> definition_signature(const syntax::SyntaxNode& definition);
// The text from `start` to the end of `node`, trimmed of white space; none when empty.
std::optional<std::string> signature_detail(const syntax::SyntaxNode& node, uint32_t start, std::string_view text);

std::vector<DocumentSymbol> document_symbols(const syntax::SyntaxNode& root, std::string_view text);
// For a text the database does not hold: parses it first.
std::vector<DocumentSymbol> document_symbols_in_text(std::string_view text);

}  // namespace quelm::ide
