#pragma once
// Debug forms of tree elements: CALL_EXPR@4..17 for a node, IDENT@0..1 "x"
// for a token, and the multi-line dump (one element per line in preorder,
// two spaces per level) that `quelm parse` prints.

#include <functional>
#include <string>
#include <string_view>

#include "markup/doc_markup.hpp"
#include "markup/doc_tree.hpp"
#include "syntax/syntax_tree.hpp"

namespace quelm::syntax {

// A token text as the dump shows it: cut after 21 to 24 bytes (the first
// character boundary from 21 on) with " ..." when longer than 24 bytes, then
// quoted with backslash escapes for `\`, `"`, tab, CR, LF and NUL, and
// \u{hex} for characters that are not printable or that extend a grapheme.
std::string quote_token_text(std::string_view text);

std::string debug_form(const SyntaxNode& node);
std::string debug_form(const SyntaxToken& token);
std::string debug_form(const SyntaxElement& element);
std::string debug_form(const SyntaxNodePtr& pointer);

// The node and everything below it, one line each, newline-terminated.
std::string debug_dump(const SyntaxNode& node);

// Takes a streamed text piece by piece, in order; false stops the stream (a
// write that failed).
using TextSink = std::function<bool(std::string_view piece)>;

// The text of `debug_dump` handed to `sink` in pieces of about DUMP_PIECE_SIZE
// bytes as the walk goes, so that it never exists whole: its size grows with
// the square of the depth (a chain of 20,000 left-associative operators dumps
// to gigabytes). True when the sink took every piece.
inline constexpr size_t DUMP_PIECE_SIZE = size_t{32} << 10;
bool stream_debug_dump(const SyntaxNode& node, const TextSink& sink);

// The same dump of a documentation markup tree, with DocKind names.
std::string debug_dump(const DocSyntaxNode& node);
bool stream_debug_dump(const DocSyntaxNode& node, const TextSink& sink);

// A parsed docstring as `doc_dump markup` prints it: the tree's dump, then
// one line "unclosed-fence 4..7" per unclosed fence.
std::string debug_dump(const DocParseResult& result);
bool stream_debug_dump(const DocParseResult& result, const TextSink& sink);

}  // namespace quelm::syntax
