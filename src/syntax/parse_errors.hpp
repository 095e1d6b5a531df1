#pragma once
// The categories of syntax errors, listed with their fixed numbers, names
// and usual messages in parse_errors.def.

#include <cstdint>
#include <string_view>

namespace quelm::syntax {

enum class ParseErrorKind : uint8_t {
#define QUELM_PARSE_ERROR(name, number, message) name = number,
#include "syntax/parse_errors.def"
};

// The kinds are numbered from 0 without gaps.
inline constexpr uint8_t PARSE_ERROR_KIND_COUNT = 0
#define QUELM_PARSE_ERROR(name, number, message) +1
#include "syntax/parse_errors.def"
    ;

inline constexpr uint8_t raw_error_kind(ParseErrorKind kind) { return static_cast<uint8_t>(kind); }

// The kind's name as the list spells it ("TrailingTokens"); empty for a
// number that names no kind.
std::string_view error_kind_name(ParseErrorKind kind);

// The usual message of a kind; kinds with several messages give their first,
// and their other messages are spelled out where they are reported.
std::string_view message_of(ParseErrorKind kind);

}  // namespace quelm::syntax
