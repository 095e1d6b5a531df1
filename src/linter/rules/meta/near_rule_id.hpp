#pragma once
// The shipped rule id that a misspelt id in a suppression most likely
// meant: `unused-bindings` and `Unused_Binding` mean `unused-binding`.

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace quelm::linter::rules {

// ASCII capitals to small letters and "_" to "-"; everything else kept.
std::string normalize_rule_id(std::string_view id);

// The edit distance over Unicode scalar values: insertion, deletion and
// substitution cost 1 each, no transposition. An invalid byte counts as one
// character.
size_t levenshtein_distance(std::string_view a, std::string_view b);

// The one id of `ids` within distance 2 of the normalized `written`, when no
// other id is as close; absent otherwise.
std::optional<std::string_view> near_rule_id(std::string_view written, std::span<const std::string_view> ids);

}  // namespace quelm::linter::rules
