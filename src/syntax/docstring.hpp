#pragma once
// Docstrings: which string literal documents which node, and the text the
// literal stands for with a map from every text byte back to the file.
//
//   "Adds one." f(x) = x + 1        DocNode: a DOC node, its literal, the definition
//   @doc "Adds one." f              DocMacroCall: the call, its two arguments
//   @doc("Adds one.", f)            DocMacroCall as well
//   @doc f    @mydoc "s" f          Undocumented
//
// A docstring's text is static only when the source alone fixes it: a
// literal with an interpolation, a string macro prefix other than `raw` or a
// suffix has none and is refused with the reason. Both functions only read
// the tree.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "common/result.hpp"
#include "syntax/doc_source_map.hpp"
#include "syntax/syntax_tree.hpp"
#include "syntax/unescape.hpp"

namespace quelm::syntax {

// A docstring written before the statement it documents, joined into one DOC node.
struct DocNode {
  SyntaxNode doc;
  SyntaxNode literal;  // the STRING_LITERAL
  SyntaxNode documented;
};

// An @doc call with exactly two arguments; the first is not checked to be a
// string literal here (docstring_text refuses it when it is not one).
struct DocMacroCall {
  SyntaxNode call;
  SyntaxNode literal;
  SyntaxNode target;
};

struct Undocumented {};

// The variant's index is the form: 0, 1 or 2.
using DocstringParts = std::variant<DocNode, DocMacroCall, Undocumented>;

// What `node` documents, if anything: a DOC node, or a MACRO_CALL whose last
// name segment is `doc` (`@doc`, `Base.@doc`, `Docs.@doc`) with two arguments.
DocstringParts docstring_parts(const SyntaxNode& node);

// The docstring literal of a documented item (the second field); none for Undocumented.
std::optional<SyntaxNode> docstring_literal(const DocstringParts& parts);

// Why a literal has no static text. The values are fixed.
enum class UnsupportedReason : uint8_t {
  NotStringLiteral = 0,
  Interpolated = 1,  // "a $x"
  NonRawPrefix = 2,  // md"..."
  Suffixed = 3,      // "..."s
};

struct UnsupportedLiteral {
  UnsupportedReason reason;
};

// An escape that does not decode ("\q"), or decoded bytes that are not UTF-8 ("\xff").
struct UndecodableContent {
  UnescapeError error;
};

using DocTextError = std::variant<UnsupportedLiteral, UndecodableContent>;

// The reason's name: "NotStringLiteral", "Interpolated", "NonRawPrefix",
// "Suffixed", "InvalidEscape" or "InvalidUtf8".
std::string_view doc_text_error_name(const DocTextError& error);

// The text of a docstring and its map back to the file.
struct DocstringText {
  std::string text;
  DocSourceMap map;

  // The text offset at the start of the character whose span holds the file
  // offset (see DocSourceMap::file_offset_to_doc).
  std::optional<uint32_t> file_offset_to_doc(uint32_t offset) const { return map.file_offset_to_doc(offset, text); }
  std::optional<TextRange> doc_range_to_file(uint32_t start, uint32_t end) const {
    return map.doc_range_to_file(start, end);
  }
};

// Where the content of a literal begins: the end of its opening delimiter,
// else (in a malformed tree) its start.
uint32_t literal_content_start(const SyntaxNode& literal);

// The string value the literal denotes, as Julia reads a docstring. In order:
// the raw rule of `raw"..."` halves backslashes before a quote or the end;
// triple-quoted literals get CR LF and CR as LF, lose a line break right
// after the opening delimiter and the common indentation of their later
// lines (the line of the closing delimiter counts); literals without prefix
// then decode their escapes and line continuations and must give UTF-8.
//
//   """                      text "Hello\n"
//       Hello
//       """
Expected<DocstringText, DocTextError> docstring_text(const SyntaxNode& literal);

}  // namespace quelm::syntax
