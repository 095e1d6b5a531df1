// The 31 reserved words of the kinds list. Looked up by length and first
// letter, then by spelling: most identifiers find an empty bucket.

#include <algorithm>
#include <array>

#include "syntax/lexer.hpp"

namespace quelm::syntax {
namespace {

struct Keyword {
  std::string_view text;
  TokenKind kind;
};

constexpr size_t KEYWORD_COUNT = 31;
static_assert(KEYWORD_COUNT == kinds_detail::TOKEN_KEYWORDS.last - kinds_detail::TOKEN_KEYWORDS.first + 1);

// Sorted by length, then spelling.
constexpr auto KEYWORDS = [] {
  std::array<Keyword, KEYWORD_COUNT> keywords{{
#define QUELM_KEYWORD_KIND(name, spelling) {spelling, TokenKind::name},
#include "syntax/kinds.def"
  }};
  std::sort(keywords.begin(), keywords.end(), [](const Keyword& a, const Keyword& b) {
    return a.text.size() != b.text.size() ? a.text.size() < b.text.size() : a.text < b.text;
  });
  return keywords;
}();

constexpr size_t MAX_KEYWORD_LENGTH = 10;

// The keywords of one length and first letter: KEYWORDS[first, last). The
// table is sorted by length, then spelling, so a bucket is one range.
struct Bucket {
  uint8_t first = 0;
  uint8_t last = 0;
};

constexpr size_t bucket_index(size_t length, unsigned char first_letter) { return length * 26 + (first_letter - 'a'); }

constexpr std::array<Bucket, (MAX_KEYWORD_LENGTH + 1)* 26> BUCKETS = [] {
  std::array<Bucket, (MAX_KEYWORD_LENGTH + 1) * 26> buckets{};
  for (size_t i = 0; i < std::size(KEYWORDS); ++i) {
    std::string_view text = KEYWORDS[i].text;
    Bucket& bucket = buckets[bucket_index(text.size(), static_cast<unsigned char>(text[0]))];
    if (bucket.first == bucket.last) bucket.first = static_cast<uint8_t>(i);
    bucket.last = static_cast<uint8_t>(i + 1);
  }
  return buckets;
}();

// Checks the claim above: every bucket's range holds only its own keywords.
constexpr bool buckets_are_ranges() {
  for (size_t index = 0; index < BUCKETS.size(); ++index)
    for (size_t i = BUCKETS[index].first; i < BUCKETS[index].last; ++i)
      if (bucket_index(KEYWORDS[i].text.size(), static_cast<unsigned char>(KEYWORDS[i].text[0])) != index) return false;
  return true;
}
static_assert(buckets_are_ranges());

bool same_bytes(const char* a, const char* b, size_t length) {
  for (size_t i = 0; i < length; ++i)
    if (a[i] != b[i]) return false;
  return true;
}

}  // namespace

std::optional<TokenKind> keyword_kind(std::string_view text) {
  if (text.size() < 2 || text.size() > MAX_KEYWORD_LENGTH) return std::nullopt;
  auto first_letter = static_cast<unsigned char>(text[0]);
  if (first_letter < 'a' || first_letter > 'z') return std::nullopt;
  Bucket bucket = BUCKETS[bucket_index(text.size(), first_letter)];
  for (size_t i = bucket.first; i < bucket.last; ++i)
    if (same_bytes(KEYWORDS[i].text.data(), text.data(), text.size())) return KEYWORDS[i].kind;
  return std::nullopt;
}

}  // namespace quelm::syntax
