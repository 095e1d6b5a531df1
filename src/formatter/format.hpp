#pragma once
// The formatter's entry points: Julia text or a parsed tree in, text in the
// house style out. Pure functions: no state between calls, no threads; any
// number of calls may run at once on different threads.

#include <span>
#include <string>
#include <string_view>

#include "common/result.hpp"
#include "formatter/format_error.hpp"
#include "formatter/options.hpp"
#include "syntax/parse.hpp"
#include "syntax/syntax_tree.hpp"

namespace quelm::format {

using FormatResult = Expected<std::string, FormatError>;

// Parses `text` and formats the tree. Syntax errors do not stop it: each
// statement that holds one keeps its source text exactly, the rest is laid
// out as usual, and the text written is one that formats to itself.
FormatResult format_source(std::string_view text, const FormatOptions& options);

// What format_source does once `text` is parsed into `parsed`.
FormatResult format_parsed(std::string_view text, const syntax::ParseResult& parsed, const FormatOptions& options);

// Formats only when the output provably keeps the program and its comments
// (see verify_error.hpp for the failures).
FormatResult format_source_safe(std::string_view text, const FormatOptions& options);

// Lays out a whole parsed file (its ROOT node) once, the statements that
// hold one of the parse's `errors` as written. A byte-order mark that starts
// the file is kept.
FormatResult format_tree(const syntax::SyntaxNode& root, const FormatOptions& options,
                         std::span<const syntax::ParseError> errors = {});

// The line ending written for a text parsed into `root` under `ending`.
std::string_view chosen_line_ending(LineEnding ending, const syntax::SyntaxNode& root);

// Whether the first "\n" of the tree's text follows a "\r" (which may end
// the token before the one the "\n" starts).
bool first_line_break_is_crlf(const syntax::SyntaxNode& root);

// Every "\r\n" of `text` as "\n", then every "\n" as `ending`; a lone "\r"
// stays. Fails when the result would reach 4 GiB.
Expected<std::string, OutputTooLarge> apply_line_ending(std::string text, std::string_view ending);

}  // namespace quelm::format
