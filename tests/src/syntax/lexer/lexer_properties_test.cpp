// Properties of every token list: over the corpus, over random strings built
// from the lexer's special characters, over random bytes, over mangled copies
// of corpus files, and over pathologically deep nesting.

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>

#include <gtest/gtest.h>

#include "syntax/lexer.hpp"
#include "token_dump.hpp"

using namespace quelm;
using namespace quelm::syntax;
using namespace quelm::lexer_test;

namespace {

std::filesystem::path corpus_folder() { return std::filesystem::path(QUELM_SHARED_DIR) / "corpus"; }

std::vector<std::pair<std::string, std::string>> read_corpus() {
  std::vector<std::pair<std::string, std::string>> files;
  if (!std::filesystem::is_directory(corpus_folder())) return files;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(corpus_folder())) {
    if (!entry.is_regular_file() || entry.path().extension() != ".jl") continue;
    std::ifstream in(entry.path(), std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    files.emplace_back(entry.path().string(), std::move(text).str());
  }
  std::sort(files.begin(), files.end());
  return files;
}

bool is_error_kind(TokenKind kind) {
  return kind == TokenKind::ERROR_INVALID_NUMBER || kind == TokenKind::ERROR_HEX_FLOAT_NO_P ||
         kind == TokenKind::ERROR_IDENTIFIER_START || kind == TokenKind::ERROR_UNKNOWN_CHAR;
}

// Checks the invariants and that the token texts joined give the input back.
void expect_lossless(std::string_view text, std::string_view label) {
  std::vector<LexToken> tokens = lex(text);
  std::string joined;
  joined.reserve(text.size());
  for (const LexToken& token : tokens) joined += token.text(text);
  ASSERT_EQ(joined, text) << label;
  ASSERT_EQ(check_invariants(text, tokens), "") << label;
}

// Fragments that exercise the lexer's modes and special cases.
constexpr std::string_view FRAGMENTS[] = {
    "\"",     "\"\"\"", "`",      "```",    "$",      "$(",       "(",        ")",      "#",
    "#=",     "=#",     "\\",     "'",      "r\"",    "cmd`",     ".",        "..",     "0x",
    "0b",     "1",      "1.5",    "e",      "p",      "_",        "a",        "x!",     "end",
    "\u03B1", "\u2081", "\u1D40", "+",      "=",      "!=",       "->",       ".+",     " ",
    "\t",     "\n",     "\r",     "\r\n",   "\u2212", "\u00F7",   "\u22BB",   "\u00B7", "\u2254",
    "\u221A", "\u2192", "\u0301", "\u00A0", "\xFF",   "\xE2\x82", "\xF0\x9F", "\x80",   std::string_view("\0", 1),
    "\f",     "im",
};

}  // namespace

TEST(LexerProperties, CorpusIsLosslessAndClean) {
  auto files = read_corpus();
  if (files.empty()) GTEST_SKIP() << "no corpus at " << corpus_folder();
  size_t bytes = 0;
  for (const auto& [path, text] : files) {
    expect_lossless(text, path);
    bytes += text.size();
    // Real code holds none of the lexer's error tokens.
    std::vector<LexToken> tokens = lex(text);
    for (const LexToken& token : tokens)
      EXPECT_FALSE(is_error_kind(token.kind)) << path << ": " << token_kind_name(token.kind) << " at " << token.start;
    for (const LexToken& token : tokens) {
      if (token.kind == TokenKind::BLOCK_COMMENT) {
        EXPECT_TRUE(block_comment_is_closed(token.text(text))) << path << " at " << token.start;
      }
    }
  }
  EXPECT_GT(files.size(), 100u);
  EXPECT_GT(bytes, 1000000u);
}

TEST(LexerProperties, RandomFragmentStrings) {
  std::mt19937 random(20240517);
  std::uniform_int_distribution<size_t> pick(0, std::size(FRAGMENTS) - 1);
  std::uniform_int_distribution<int> length(0, 40);
  for (int round = 0; round < 20000; ++round) {
    std::string text;
    for (int n = length(random); n > 0; --n) text += FRAGMENTS[pick(random)];
    expect_lossless(text, "input: " + text);
    if (HasFatalFailure()) return;
  }
}

TEST(LexerProperties, RandomBytes) {
  std::mt19937 random(7);
  std::uniform_int_distribution<int> byte(0, 255);
  std::uniform_int_distribution<int> length(0, 64);
  for (int round = 0; round < 20000; ++round) {
    std::string text;
    for (int n = length(random); n > 0; --n) text += static_cast<char>(byte(random));
    expect_lossless(text, "random bytes, round " + std::to_string(round));
    if (HasFatalFailure()) return;
  }
}

TEST(LexerProperties, MangledCorpusFiles) {
  auto files = read_corpus();
  if (files.empty()) GTEST_SKIP() << "no corpus at " << corpus_folder();
  std::mt19937 random(11);
  for (const auto& [path, original] : files) {
    for (int round = 0; round < 3; ++round) {
      std::string text = original;
      if (text.empty()) continue;
      std::uniform_int_distribution<size_t> offset(0, text.size() - 1);
      switch (round) {
        case 0:  // cut at any byte, inside characters too
          text.resize(offset(random));
          break;
        case 1:  // overwrite a few bytes with special fragments or random bytes
          for (int n = 0; n < 8; ++n) {
            size_t at = offset(random);
            std::string_view fragment = FRAGMENTS[offset(random) % std::size(FRAGMENTS)];
            text.replace(at, std::min(fragment.size(), text.size() - at), fragment);
            text[offset(random)] = static_cast<char>(offset(random) & 0xFF);
          }
          break;
        default: {  // move a slice elsewhere
          size_t from = offset(random), to = offset(random);
          size_t count = std::min<size_t>(offset(random) % 200, text.size() - from);
          std::string slice = text.substr(from, count);
          text.erase(from, count);
          text.insert(std::min(to, text.size()), slice);
        }
      }
      expect_lossless(text, path + " mangled, round " + std::to_string(round));
      if (HasFatalFailure()) return;
    }
  }
}

// The lexer keeps its nesting on a heap stack, so a line of a million nested
// interpolations, or 10 MB of comment openers, neither recurses nor
// overflows. (Each "\"$(" is three tokens: the size is kept to what proves
// the point, since every byte costs a token here.)
TEST(LexerProperties, DeepNestingDoesNotRecurse) {
  std::string interpolations;
  for (int n = 0; n < 1'000'000; ++n) interpolations += "\"$(";
  std::vector<LexToken> tokens = lex(interpolations);
  ASSERT_EQ(tokens.size(), interpolations.size());
  EXPECT_EQ(tokens.back().kind, TokenKind::LPAREN);
  EXPECT_EQ(check_invariants(interpolations, tokens), "");

  // Closed again, every level pops back to the literal around it.
  std::string balanced;
  for (int n = 0; n < 300'000; ++n) balanced += "\"$(";
  for (int n = 0; n < 300'000; ++n) balanced += ")\"";
  tokens = lex(balanced);
  EXPECT_EQ(check_invariants(balanced, tokens), "");
  EXPECT_EQ(tokens.back().kind, TokenKind::STRING_DELIM_CLOSE);
  EXPECT_EQ(lex(balanced + "'").back().kind, TokenKind::TRANSPOSE);

  std::string comments;
  while (comments.size() < 10'000'000) comments += "#=";
  tokens = lex(comments);
  ASSERT_EQ(tokens.size(), 1u);
  EXPECT_EQ(tokens[0].kind, TokenKind::BLOCK_COMMENT);
  EXPECT_EQ(tokens[0].end, comments.size());

  std::string parens = "\"$(" + std::string(1'000'000, '(') + std::string(1'000'000, ')') + ")x\"";
  tokens = lex(parens);
  EXPECT_EQ(check_invariants(parens, tokens), "");
  ASSERT_GE(tokens.size(), 2u);
  EXPECT_EQ(tokens[tokens.size() - 2].kind, TokenKind::STRING_CONTENT);
  EXPECT_EQ(tokens.back().kind, TokenKind::STRING_DELIM_CLOSE);
}
