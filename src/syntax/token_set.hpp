#pragma once
// A constant set of token kinds: one bit per kind, so that a test costs a
// shift and a mask. Sets are built at compile time and composed with `|` and
// `-`:
//
//   constexpr TokenSet CLOSERS{TokenKind::RPAREN, TokenKind::RBRACKET, TokenKind::RBRACE};
//   constexpr TokenSet ENDS = CLOSERS | TokenSet{TokenKind::COMMA};

#include <array>
#include <cstddef>
#include <cstdint>
#include <initializer_list>

#include "syntax/kinds.hpp"

namespace quelm::syntax {

class TokenSet {
 public:
  constexpr TokenSet() = default;
  constexpr TokenSet(std::initializer_list<TokenKind> kinds) {
    for (TokenKind kind : kinds) words_[word(kind)] |= bit(kind);
  }

  // The kinds numbered from `first` to `last`, both included.
  static constexpr TokenSet range(TokenKind first, TokenKind last) {
    TokenSet set;
    for (size_t k = index(first); k <= index(last); ++k) set.words_[k >> 6] |= uint64_t{1} << (k & 63);
    return set;
  }
  static constexpr TokenSet of_class(KindClass kind_class) {
    TokenSet set;
    for (size_t k = 0; k < TOKEN_KIND_COUNT; ++k)
      if (syntax::kind_class(static_cast<TokenKind>(k)) == kind_class) set.words_[k >> 6] |= uint64_t{1} << (k & 63);
    return set;
  }

  constexpr bool contains(TokenKind kind) const { return ((words_[word(kind)] >> (index(kind) & 63)) & 1) != 0; }

  constexpr TokenSet operator|(const TokenSet& other) const {
    TokenSet set;
    for (size_t w = 0; w < WORDS; ++w) set.words_[w] = words_[w] | other.words_[w];
    return set;
  }
  // These kinds without those of `other`.
  constexpr TokenSet operator-(const TokenSet& other) const {
    TokenSet set;
    for (size_t w = 0; w < WORDS; ++w) set.words_[w] = words_[w] & ~other.words_[w];
    return set;
  }
  friend constexpr bool operator==(const TokenSet&, const TokenSet&) = default;

 private:
  static constexpr size_t WORDS = (TOKEN_KIND_COUNT + 63) / 64;
  static constexpr size_t index(TokenKind kind) { return static_cast<uint8_t>(kind); }
  static constexpr size_t word(TokenKind kind) { return index(kind) >> 6; }
  static constexpr uint64_t bit(TokenKind kind) { return uint64_t{1} << (index(kind) & 63); }

  std::array<uint64_t, WORDS> words_{};
};

}  // namespace quelm::syntax
