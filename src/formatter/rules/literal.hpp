#pragma once
// Number and literal tokens: the one place where the formatter changes the
// spelling of a token. Hexadecimal integers show the width of their type,
// decimal floats have one canonical spelling; every other token stays.

#include <optional>
#include <string>
#include <string_view>

#include "formatter/core/doc.hpp"
#include "formatter/rules/context.hpp"
#include "syntax/syntax_tree.hpp"

namespace quelm::format {

// A LITERAL node: its children one after another, number tokens respelled.
Doc format_literal(FormatContext& context, const syntax::SyntaxNode& node);

// The digits without their leading "0"s; "0" when none is left.
std::string_view strip_leading_zeros(std::string_view digits);

// "0x1" as "0x01": zeros after "0x" up to 2, 4, 8, 16 or 32 digits
// ("_" not counted); none when the text stays as it is.
std::optional<std::string> padded_hex_text(std::string_view text);

// "1." as "1.0", "1E5" as "1.0e5", "3f0" as "3.0f0"; none when the text
// stays as it is (it holds "_" or "0x", or is not a plain decimal float).
std::optional<std::string> canonical_float_text(std::string_view text);

// The text a token is printed with: its own, or the respelling above for a
// HEX_INT, FLOAT or FLOAT32 token (kept in `scratch`).
std::string_view printed_token_text(const syntax::SyntaxToken& token, std::string& scratch);

}  // namespace quelm::format
