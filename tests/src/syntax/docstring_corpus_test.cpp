// The texts of the corpus's string literals and their source maps hold
// against the files: every literal, not only docstrings, since any static
// string can be given to @doc.

#include <gtest/gtest.h>

#include "support/corpus_files.hpp"
#include "syntax/docstring.hpp"
#include "syntax/docstring_check.hpp"
#include "syntax/parse.hpp"

using namespace quelm;
using namespace quelm::syntax;

TEST(DocstringCorpus, StaticTextsMapSoundlyToTheirFiles) {
  const auto& files = corpus_files();
  if (files.empty()) GTEST_SKIP() << "no corpus at " << corpus_location();
  size_t static_texts = 0;
  for (const CorpusFile& file : files) {
    ParseResult parsed = parse_source(file.text);
    for (const SyntaxNode& node : parsed.root.descendants()) {
      if (node.kind() != SyntaxKind::STRING_LITERAL) continue;
      auto doc = docstring_text(node);
      if (!doc) continue;
      ++static_texts;
      ASSERT_EQ(describe(check_docstring_map(file.text, node, *doc)), "")
          << file.path << ": literal at " << node.range().start;
    }
  }
  EXPECT_GT(static_texts, 0u);
}
