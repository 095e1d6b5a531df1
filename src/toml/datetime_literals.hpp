#pragma once
// TOML date-times, checked and classified: offset date-time
// (1979-05-27T07:32:00Z), local date-time, local date and local time. The
// separator may be T, t or a space; seconds are required, fractions optional.

#include <string>
#include <string_view>

#include "common/result.hpp"
#include "toml/document.hpp"

namespace quelm::toml {

// The kind of the date-time `token`, or the reason it is not one.
Result<ValueKind> read_datetime_literal(std::string_view token);

// Whether `token` looks like the start of a date ("1979-") or a time ("07:").
bool starts_like_datetime(std::string_view token);

// Whether `token` is exactly a date, which a space and a time may follow.
bool is_date_only(std::string_view token);

}  // namespace quelm::toml
