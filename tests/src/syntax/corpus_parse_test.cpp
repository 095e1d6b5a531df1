// Every file of the real-code corpus parses without a crash and the tree
// reproduces it byte for byte and keeps the tree checker's rules; so do
// truncated and mutated copies.

#include <random>

#include <gtest/gtest.h>

#include "support/corpus_files.hpp"
#include "syntax/checks/validation.hpp"
#include "syntax/parse.hpp"
#include "syntax/tree_check.hpp"

using namespace quelm;
using namespace quelm::syntax;

// These are released packages: a syntax error here is a grammar bug.
TEST(Corpus, EveryFileParsesLosslesslyWithoutErrors) {
  const auto& files = corpus_files();
  if (files.empty()) GTEST_SKIP() << "no corpus at " << corpus_location();
  for (const CorpusFile& file : files) {
    ParseResult result = parse_source(file.text);
    ASSERT_EQ(result.root.text(), file.text) << file.path;
    ASSERT_EQ(describe(check_tree(result.root, file.text)), "") << file.path;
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
      ASSERT_EQ(describe(check_tree(result.root, prefix)), "") << files[f].path << " cut at " << prefix.size();
    }
  }
}

// The checks run over the places the tree builder noted; a walk over the
// whole tree must find the same errors, which come last in the list.
TEST(Corpus, NotedCheckSitesFindWhatAWalkFinds) {
  const auto& files = corpus_files();
  if (files.empty()) GTEST_SKIP() << "no corpus at " << corpus_location();
  std::mt19937 rng(11);
  const char* triggers[] = {"\nconst q\n", " 1e999 ", "\"\"\"doc\"\"\"\n", " 0x ", "catch $e ", " #= open"};
  for (size_t f = 0; f < files.size(); ++f) {
    const std::string& text = files[f].text;
    for (int trial = 0; trial < 8; ++trial) {
      std::string mutated = text;
      size_t at = text.empty() ? 0 : rng() % text.size();
      mutated.insert(at, triggers[rng() % std::size(triggers)]);
      if (trial % 2) mutated.resize(at + (mutated.size() - at) / 2);
      ParseResult result = parse_source(mutated);
      ASSERT_EQ(describe(check_tree(result.root, mutated)), "") << files[f].path << " trial " << trial;
      std::vector<ParseError> walked;
      run_post_parse_checks(result.root, walked);
      ASSERT_LE(walked.size(), result.errors.size()) << files[f].path;
      for (size_t i = 0; i < walked.size(); ++i) {
        const ParseError& noted = result.errors[result.errors.size() - walked.size() + i];
        ASSERT_EQ(noted.message, walked[i].message) << files[f].path << " trial " << trial;
        ASSERT_EQ(noted.start, walked[i].start) << files[f].path << " trial " << trial;
      }
    }
  }
}
