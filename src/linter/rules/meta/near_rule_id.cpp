/*
 * Matches a written rule id against the shipped ones by edit distance. The written id is
 * normalized first, and both sides are decoded to code points so that a multi-byte character
 * counts as one edit.
 */
#include "linter/rules/meta/near_rule_id.hpp"

#include <algorithm>
#include <numeric>
#include <vector>

#include "common/utf8.hpp"

namespace quelm::linter::rules {
namespace {

std::u32string scalar_values(std::string_view text) {
  std::u32string out;
  out.reserve(text.size());
  for (size_t offset = 0; offset < text.size();) {
    utf8::Decoded decoded = utf8::decode(text, offset);
    if (decoded.length == 0) {
      // Values from 0x110000 up lie beyond Unicode, so an invalid byte never equals a real
      // character, yet equal invalid bytes still match. Byte 0xFF becomes 0x1100FF.
      out.push_back(static_cast<unsigned char>(text[offset]) | 0x110000u);
      ++offset;
    } else {
      out.push_back(decoded.code_point);
      offset += decoded.length;
    }
  }
  return out;
}

}  // namespace

std::string normalize_rule_id(std::string_view id) {
  std::string out(id);
  for (char& c : out) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c == '_') c = '-';
  }
  return out;
}

size_t levenshtein_distance(std::string_view a, std::string_view b) {
  std::u32string left = scalar_values(a);
  std::u32string right = scalar_values(b);
  // One row of the table at a time: row[j] is the distance between the
  // first i characters of `left` and the first j of `right`.
  std::vector<size_t> row(right.size() + 1);
  // Row zero: reaching the first j characters from an empty string takes j insertions.
  std::iota(row.begin(), row.end(), size_t{0});
  for (size_t i = 1; i <= left.size(); ++i) {
    size_t diagonal = row[0];
    row[0] = i;
    for (size_t j = 1; j <= right.size(); ++j) {
      // Saves the old value before it is overwritten, as the next column needs it as its diagonal.
      // For "ab" against "b" the row goes from 0 1 to 1 1 and then 2 1, giving distance 1.
      size_t above = row[j];
      size_t substitution = diagonal + (left[i - 1] == right[j - 1] ? 0 : 1);
      row[j] = std::min({above + 1, row[j - 1] + 1, substitution});
      diagonal = above;
    }
  }
  return row[right.size()];
}

std::optional<std::string_view> near_rule_id(std::string_view written, std::span<const std::string_view> ids) {
  constexpr size_t MAX_DISTANCE = 2;
  std::string normalized = normalize_rule_id(written);
  std::optional<std::string_view> best;
  size_t best_distance = SIZE_MAX;
  bool tie = false;
  for (std::string_view id : ids) {
    // Only the written id was normalized; the entries of ids are compared as they stand.
    size_t distance = levenshtein_distance(normalized, id);
    if (distance < best_distance) {
      best = id;
      best_distance = distance;
      tie = false;
    } else if (distance == best_distance) {
      tie = true;
    }
  }
  // A tie counts only at the best distance, since a closer id clears it. Distances 2, 2, 1 give
  // the third id; 2, 1, 1 give none. An id listed twice would tie with itself.
  if (!best || best_distance > MAX_DISTANCE || tie) return std::nullopt;
  return best;
}

}  // namespace quelm::linter::rules
