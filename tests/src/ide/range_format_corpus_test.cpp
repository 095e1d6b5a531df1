// Range formatting over the corpus as an editor asks for it: in a formatted
// file with one function's lines dedented, a request over those lines puts
// them back as whole-file formatting lays them out, and no edit reaches
// another line.

#include <gtest/gtest.h>

#include "formatter/format.hpp"
#include "ide/format_edits.hpp"
#include "support/corpus_files.hpp"
#include "support/workspace_edit_text.hpp"
#include "syntax/kinds.hpp"
#include "syntax/parse.hpp"

namespace quelm::ide {
namespace {

const format::FormatOptions CORPUS_RANGE_OPTIONS{92, 4, format::LineEnding::Auto};

// Functions tried per file, spread over it: each costs a whole-file format.
constexpr size_t FUNCTIONS_PER_FILE = 4;

// A line break inside a token other than a line break (a string or a
// comment over several lines) is text that dedenting would change.
bool breaks_lines_only_between_tokens(const syntax::SyntaxNode& node) {
  for (const syntax::SyntaxToken& token : node.tokens())
    if (token.kind() != syntax::SyntaxKind::NEWLINE && token.text().find('\n') != std::string_view::npos) return false;
  return true;
}

std::vector<syntax::SyntaxNode> functions_over_lines(const syntax::SyntaxNode& root) {
  std::vector<syntax::SyntaxNode> out;
  for (const syntax::SyntaxNode& node : root.descendants())
    if (node.kind() == syntax::SyntaxKind::FUNCTION_DEF && node.text().find('\n') != std::string::npos &&
        breaks_lines_only_between_tokens(node))
      out.push_back(node);
  return out;
}

// The text with lines [first, last] stripped of their indentation.
std::string dedented(const text::LineIndex& index, size_t first, size_t last) {
  std::string_view text = index.text();
  std::string out(text.substr(0, index.line_starts()[first]));
  for (size_t line = first; line <= last; ++line) {
    size_t start = index.line_starts()[line];
    size_t end = line + 1 < index.line_starts().size() ? index.line_starts()[line + 1] : text.size();
    std::string_view content = text.substr(start, end - start);
    out += content.substr(std::min(content.find_first_not_of(" \t"), content.size()));
  }
  size_t rest = last + 1 < index.line_starts().size() ? index.line_starts()[last + 1] : text.size();
  out += text.substr(rest);
  return out;
}

// The length of a line's content, its line break left out.
uint32_t content_length(const text::LineIndex& index, size_t line) {
  std::string_view text = index.text();
  size_t start = index.line_starts()[line];
  size_t end = line + 1 < index.line_starts().size() ? index.line_starts()[line + 1] : text.size();
  while (end > start && (text[end - 1] == '\n' || text[end - 1] == '\r')) --end;
  return static_cast<uint32_t>(end - start);
}

TEST(RangeFormatCorpus, ReindentsExactlyTheDedentedLinesOfAFunction) {
  const auto& files = corpus_files();
  if (files.empty()) GTEST_SKIP() << "no corpus at " << corpus_location();
  size_t checked = 0;
  for (const CorpusFile& file : files) {
    format::FormatResult formatted = format::format_source(file.text, CORPUS_RANGE_OPTIONS);
    ASSERT_TRUE(formatted) << file.path;
    syntax::ParseResult parsed = syntax::parse_source(*formatted);
    text::LineIndex formatted_index(*formatted);
    std::vector<syntax::SyntaxNode> functions = functions_over_lines(parsed.root);
    size_t step = std::max<size_t>(1, functions.size() / FUNCTIONS_PER_FILE);
    for (size_t i = 0; i < functions.size(); i += step) {
      syntax::TextRange range = functions[i].range();
      auto first = static_cast<uint32_t>(formatted_index.line_of(range.start));
      auto last = static_cast<uint32_t>(formatted_index.line_of(range.end));
      std::string text = dedented(formatted_index, first, last);
      // Only where whole-file formatting puts the lines back is there one
      // right answer to compare with.
      if (text == *formatted) continue;
      format::FormatResult again = format::format_source(text, CORPUS_RANGE_OPTIONS);
      if (!again || *again != *formatted) continue;
      text::LineIndex index(text);
      protocol::LspRange request{{first, 0}, {last, content_length(index, last)}};
      std::optional<std::vector<protocol::TextEdit>> edits =
          format_range(index, request, CORPUS_RANGE_OPTIONS, text::PositionEncoding::Utf16);
      ASSERT_TRUE(edits) << file.path << " line " << first + 1;
      for (const protocol::TextEdit& edit : *edits) {
        EXPECT_GE(edit.range.start.line, first) << file.path << " line " << first + 1;
        bool ends_within =
            edit.range.end.line <= last || (edit.range.end.line == last + 1 && edit.range.end.character == 0);
        EXPECT_TRUE(ends_within) << file.path << " line " << first + 1;
      }
      EXPECT_EQ(edit_text::text_after_edits(text, *edits, text::PositionEncoding::Utf16), *formatted)
          << file.path << " line " << first + 1;
      ++checked;
    }
  }
  EXPECT_GT(checked, files.size());
}

}  // namespace
}  // namespace quelm::ide
