#pragma once
// JSON text written directly, for results too large to build as JSON values
// first (thousands of completion items). The text is the same, byte for
// byte, as the JSON values' compact form: keys in sorted order are the
// writer's job, strings escape as `encode_message` escapes them.

#include <cstdint>
#include <string>
#include <string_view>

namespace quelm::protocol {

// `text` as a quoted JSON string: `"`, `\` and control characters escaped,
// other characters as they are; bytes that are not valid UTF-8 become U+FFFD.
void append_json_string(std::string& out, std::string_view text);

void append_json_number(std::string& out, int64_t value);

}  // namespace quelm::protocol
