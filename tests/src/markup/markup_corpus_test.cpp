// The markup of every static docstring of the corpus gives a sound tree whose
// nodes map back into their literals.

#include <gtest/gtest.h>

#include "markup/doc_markup.hpp"
#include "support/corpus_files.hpp"
#include "syntax/doc_markup_check.hpp"
#include "syntax/docstring.hpp"
#include "syntax/parse.hpp"

using namespace quelm::syntax;

TEST(MarkupCorpus, EveryStaticDocstringParsesSoundly) {
  const auto& files = corpus_files();
  // Without corpus files the test is skipped rather than passed, so a missing corpus shows up in
  // the results.
  if (files.empty()) GTEST_SKIP() << "no corpus at " << corpus_location();
  size_t docstrings = 0;
  for (const CorpusFile& file : files) {
    ParseResult parsed = parse_source(file.text);
    for (const SyntaxNode& node : parsed.root.descendants()) {
      // Every node of the tree is tried, and those that yield no literal, or whose literal yields
      // no text, are passed over without counting as failures.
      std::optional<SyntaxNode> literal = docstring_literal(docstring_parts(node));
      if (!literal) continue;
      auto doc = docstring_text(*literal);
      if (!doc) continue;
      ++docstrings;
      DocParseResult result = parse_documentation(doc->text);
      std::vector<std::string> problems = check_docstring_markup(result.root, *doc, literal->range());
      ASSERT_TRUE(problems.empty()) << file.path << ": docstring at " << literal->range().start << ": "
                                    << problems.front();
    }
  }
  // Guards against an empty success: if the lookups above stopped finding docstrings, the loop
  // would check nothing and still pass.
  EXPECT_GT(docstrings, 0u);
}
