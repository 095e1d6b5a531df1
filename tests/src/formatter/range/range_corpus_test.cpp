// Range formatting over the real-code corpus: on formatted files it gives
// each top-level statement back unchanged, and its result put in place of
// any nested statement of a file keeps the file's program and comments.

#include <gtest/gtest.h>

#include "formatter/format.hpp"
#include "formatter/range.hpp"
#include "formatter/verify/verify_format.hpp"
#include "support/corpus_files.hpp"
#include "syntax/kinds.hpp"
#include "syntax/parse.hpp"

namespace quelm::format {
namespace {

const FormatOptions OPTIONS{92, 4, LineEnding::Auto};
// Narrow, so that more of the spliced statements are laid out anew.
const FormatOptions NARROW{40, 4, LineEnding::Auto};

// Nested statements tried per file, spread over it: each check parses and
// projects the whole file again.
constexpr size_t NESTED_PER_FILE = 6;

std::string splice(std::string_view text, const RangeFormat& result) {
  std::string out(text.substr(0, result.replaced.start));
  out += result.text;
  out += text.substr(result.replaced.end);
  return out;
}

std::vector<syntax::SyntaxNode> nested_statements(const syntax::SyntaxNode& root) {
  std::vector<syntax::SyntaxNode> statements;
  for (const syntax::SyntaxNode& node : root.descendants())
    if (node.kind() == syntax::SyntaxKind::BLOCK)
      for (const syntax::SyntaxNode& statement : node.children()) statements.push_back(statement);
  return statements;
}

TEST(RangeFormatCorpus, GivesEachTopLevelStatementOfAFormattedFileBack) {
  const auto& files = corpus_files();
  if (files.empty()) GTEST_SKIP() << "no corpus at " << corpus_location();
  for (const CorpusFile& file : files) {
    FormatResult formatted = format_source(file.text, OPTIONS);
    ASSERT_TRUE(formatted) << file.path;
    syntax::ParseResult parsed = syntax::parse_source(*formatted);
    for (const syntax::SyntaxNode& statement : parsed.root.children()) {
      syntax::TextRange range = statement.range();
      RangeFormatResult formatted_range = format_tree_range(parsed.root, range.start, range.end, OPTIONS);
      ASSERT_TRUE(formatted_range && *formatted_range) << file.path << " at " << range.start;
      const std::optional<RangeFormat>& result = *formatted_range;
      EXPECT_TRUE(result->replaced.contains_range(range)) << file.path << " at " << range.start;
      std::string_view replaced =
          std::string_view(*formatted).substr(result->replaced.start, result->replaced.length());
      EXPECT_EQ(result->text, replaced) << file.path << " at " << range.start;
    }
  }
}

TEST(RangeFormatCorpus, SplicingANestedStatementKeepsTheProgram) {
  const auto& files = corpus_files();
  if (files.empty()) GTEST_SKIP() << "no corpus at " << corpus_location();
  size_t spliced = 0;
  for (const CorpusFile& file : files) {
    Expected<VerifiedInput, VerifyError> input = verify_input(file.text);
    ASSERT_TRUE(input) << file.path;
    std::vector<syntax::SyntaxNode> statements = nested_statements(input->parse.root);
    size_t step = std::max<size_t>(1, statements.size() / NESTED_PER_FILE);
    for (size_t i = 0; i < statements.size(); i += step) {
      syntax::TextRange range = statements[i].range();
      RangeFormatResult formatted_range = format_tree_range(input->parse.root, range.start, range.end, NARROW);
      ASSERT_TRUE(formatted_range) << file.path << " at " << range.start;
      const std::optional<RangeFormat>& result = *formatted_range;
      if (!result) continue;
      ++spliced;
      std::optional<VerifyError> failure = compare_output(*input, splice(file.text, *result));
      EXPECT_FALSE(failure) << file.path << " at " << range.start << ": " << verify_error_message(*failure);
    }
  }
  EXPECT_GT(spliced, files.size());
}

}  // namespace
}  // namespace quelm::format
