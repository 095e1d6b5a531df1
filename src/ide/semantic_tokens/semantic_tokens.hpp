#pragma once
// Semantic tokens of a Julia document: stretches of the text classified into
// the seven types of the legend, from the tree (keywords, numbers, strings,
// macro sigils), from the semantic model (names of functions, macros, types
// and modules where they are defined or used) and from the library (names
// that resolve into packages, Base or Core). Julia code in a docstring's
// fenced block is classified as code of its own; the rest of a docstring
// gets no token.
//
// Everything is computed in byte offsets; `encode_token_spans` alone counts
// the client's characters. Names are classified against a resolve context:
// the model, the library lookup and, for a file of a workspace package, the
// package's summary and the file's module path.
//
// Which references count: the model records writes (assignments, the names
// of further methods) as references resolved to their binding, so a write
// is classified through its binding alone, never by name; every reference
// with a binding was resolved while the model was built, and those give
// their binding's type whatever their name. The last name of every
// qualified read is classified.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "semantic/model.hpp"
#include "semantic/module_summary.hpp"
#include "semantic/resolution.hpp"
#include "syntax/syntax_tree.hpp"
#include "text/line_index.hpp"

namespace quelm::ide {

// The legend's numbers, in the legend's order.
enum class TokenType : uint8_t { Keyword, Macro, String, Number, Function, Type, Namespace };

struct TokenSpan {
  uint32_t start = 0;
  uint32_t end = 0;  // exclusive
  TokenType type = TokenType::Keyword;
  friend bool operator==(const TokenSpan&, const TokenSpan&) = default;
};

// The protocol's relative encoding, five numbers per token (delta line,
// delta start, length, type, modifiers), and the id of that data.
struct SemanticTokens {
  std::vector<uint32_t> data;
  std::string result_id;
};

// The tree's tokens in text order: numbers, characters, keywords, the
// pieces of string and command literals, and the "@" and name of a macro;
// a span that starts where the last one of its type ends extends it.
std::vector<TokenSpan> lexical_token_spans(const syntax::SyntaxNode& root);

// The names: bindings of functions, macros, types and modules, the uses
// resolved to them, the other reads resolved through the context, and the
// package, module and member names of qualified reads.
std::vector<TokenSpan> model_token_spans(const semantic::ResolveContext& context, std::string_view text);

// What the name read at the offset resolves to, as a token type.
std::optional<TokenType> classify_resolved_name(const semantic::ResolveContext& context, std::string_view name,
                                                uint32_t offset, bool is_macro);

// A member of the module: "@" names among its macros; others among its
// types, then functions, then sub-modules, so that a type with constructors
// (`Vector`, `Dict`) is a type. Globals give nothing.
std::optional<TokenType> module_member_token_type(const semantic::ModuleSummary& module, std::string_view name);

// Sorted by start, then end (stably), then thinned: a span that starts
// before the end of the last one kept is dropped.
void order_token_spans(std::vector<TokenSpan>& spans);

// The spans (ordered) cut at line breaks and counted in the encoding's
// units. A span outside the text or off a character boundary is a broken
// invariant.
std::vector<uint32_t> encode_token_spans(std::span<const TokenSpan> spans, std::string_view text,
                                         text::PositionEncoding encoding);

// The compact JSON text of the data as five-number arrays, "[[0,0,8,0,0]]",
// and its id.
std::string token_data_id_text(std::span<const uint32_t> data);
std::string token_data_result_id(std::span<const uint32_t> data);

// The whole document: tree and model spans, docstring literals left out,
// the code of their Julia blocks classified, ordered, encoded, with its id.
SemanticTokens encode_semantic_tokens(const syntax::SyntaxNode& root, const semantic::ResolveContext& context,
                                      std::string_view text, text::PositionEncoding encoding);

}  // namespace quelm::ide
