// Every file of the real-code corpus parses without a crash and the tree
// reproduces it byte for byte; so do truncated copies.

#include <gtest/gtest.h>

#include <random>

#include "corpus_files.hpp"
#include "parser/parse.hpp"

using namespace quelm;

// These are released packages: a syntax error here is a grammar bug.
TEST(Corpus, EveryFileParsesLosslesslyWithoutErrors) {
  const auto& files = corpus_files();
  if (files.empty()) GTEST_SKIP() << "no corpus at " << corpus_location();
  for (const CorpusFile& file : files) {
    ParseResult result = parse_source(file.text);
    ASSERT_EQ(result.root.text(), file.text) << file.path;
    if (!result.errors.empty())
      ADD_FAILURE() << file.path << ": " << result.errors[0].message << " at " << result.errors[0].start;
  }
}

TEST(Corpus, TruncatedFilesParseLosslessly) {
  const auto& files = corpus_files();
  if (files.empty()) GTEST_SKIP() << "no corpus at " << corpus_location();
  std::mt19937 rng(7);
  for (size_t f = 0; f < files.size(); ++f) {
    const std::string& text = files[f].text;
    if (text.empty()) continue;
    for (int cut = 0; cut < 50; ++cut) {
      std::string prefix = text.substr(0, rng() % text.size());
      ParseResult result = parse_source(prefix);
      ASSERT_EQ(result.root.text(), prefix) << files[f].path << " cut at " << prefix.size();
    }
  }
}
