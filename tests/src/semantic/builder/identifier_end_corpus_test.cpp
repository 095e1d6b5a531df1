#include <string>

#include <gtest/gtest.h>

#include "semantic/syntax_readers.hpp"
#include "support/corpus_files.hpp"
#include "syntax/parse.hpp"

namespace quelm::semantic {
namespace {

using syntax::SyntaxKind;

// Every identifier of real code ends where the lexer ended it, except before
// a `!=` (`a!=b`), where the lexer leaves the `!` to the operator.
TEST(IdentifierEnd, AgreesWithTheLexerOverTheCorpus) {
  if (corpus_files().empty()) GTEST_SKIP() << corpus_location();
  size_t checked = 0;
  for (const CorpusFile& file : corpus_files()) {
    SyntaxNode root = syntax::parse_source(file.text).root;
    for (const SyntaxToken& token : root.tokens()) {
      if (token.kind() != SyntaxKind::IDENT) continue;
      TextRange range = token.range();
      if (file.text.compare(range.end, 2, "!=") == 0) continue;
      ++checked;
      if (identifier_end(file.text, range.start) != range.end) {
        ADD_FAILURE() << file.path << " at " << range.start << ": " << token.text();
        return;
      }
    }
  }
  EXPECT_GT(checked, 0u);
}

}  // namespace
}  // namespace quelm::semantic
