#pragma once
// What the text before a completion cursor asks for, and whether the cursor
// lies inside a string literal. Both read only what lies before the cursor
// (the prefix at most 43 bytes back for an escape), and neither keeps the
// word being typed: the client filters by it.
//
//   "x = \alp"            Escape at the backslash
//   "Base.Iterators.fl"   Qualified ["Base", "Iterators"]
//   "Base.@ti"            Qualified ["Base"], a macro
//   "@ti", "x = @"        Macros
//   "(x).fo", "pri", ""   Names

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "syntax/syntax_tree.hpp"

namespace quelm::ide {

// The backslash and the longest escape name after it hold at most this many bytes.
inline constexpr uint32_t LONGEST_ESCAPE_BYTES = 43;

struct NamesPrefix {
  friend bool operator==(const NamesPrefix&, const NamesPrefix&) = default;
};
struct MacrosPrefix {
  friend bool operator==(const MacrosPrefix&, const MacrosPrefix&) = default;
};
struct QualifiedPrefix {
  std::vector<std::string> path;  // in reading order
  bool is_macro = false;
  friend bool operator==(const QualifiedPrefix&, const QualifiedPrefix&) = default;
};
struct EscapePrefix {
  uint32_t start = 0;  // the backslash
  friend bool operator==(const EscapePrefix&, const EscapePrefix&) = default;
};

using CompletionPrefix = std::variant<NamesPrefix, MacrosPrefix, QualifiedPrefix, EscapePrefix>;

// The offset is clamped to the text; the text before it must end on a
// character boundary (a broken invariant otherwise).
CompletionPrefix completion_prefix_at(std::string_view text, uint32_t offset);

// The "@" of the macro name being typed just before `offset` ("@inbo",
// "Base.@kwd"): what a macro item replaces; none when the word before the
// offset follows no "@".
std::optional<uint32_t> typed_macro_start(std::string_view text, uint32_t offset);

enum class StringContext : uint8_t {
  Code,         // outside string literals, or inside an interpolation
  PlainString,  // inside a string literal without a prefix
  OtherString,  // inside a command literal or a prefixed string (r"...", raw"...")
};

// Judged from the token at the offset (the one that starts there at a
// boundary between two) and its ancestors.
StringContext string_context_at(const syntax::SyntaxNode& root, uint32_t offset);

}  // namespace quelm::ide
