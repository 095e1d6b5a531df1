// Over every corpus file: outlines form sound trees, folds nest, selection
// chains grow strictly, and the includes of Pkg's entry file link to files
// that exist.

#include <algorithm>
#include <cctype>
#include <string_view>

#include <gtest/gtest.h>

#include "ide/document_links.hpp"
#include "ide/document_symbols.hpp"
#include "ide/folding.hpp"
#include "ide/selection.hpp"
#include "support/corpus_files.hpp"
#include "syntax/kinds.hpp"
#include "syntax/parse.hpp"
#include "text/line_index.hpp"
#include "text/uri.hpp"

namespace quelm::ide {
namespace {

// Both bounds are inclusive: a range lies inside itself, and an empty range at either edge counts
// as inside. A caller that needs strict growth has to test for inequality as well.
bool inside(syntax::TextRange inner, syntax::TextRange outer) {
  return outer.start <= inner.start && inner.end <= outer.end;
}

// Walks the outline depth first and checks each symbol against its direct parent only. It returns
// void because the ASSERT macros need that; a failed one leaves just the current call, so the
// callers up the tree go on with their remaining symbols.
void check_symbols(const std::vector<DocumentSymbol>& symbols, syntax::TextRange parent, bool heading_parent,
                   const std::string& where) {
  for (const DocumentSymbol& symbol : symbols) {
    ASSERT_FALSE(symbol.name.empty()) << where;
    ASSERT_TRUE(inside(symbol.selection, symbol.range)) << where << ": " << symbol.name;
    // Sub-headings follow their heading rather than lie inside it.
    if (!heading_parent) {
      ASSERT_TRUE(inside(symbol.range, parent)) << where << ": " << symbol.name;
    }
    // A symbol of kind String stands for a heading, so its children are excused from the
    // containment check one level down. The flag is worked out anew at each level: children of any
    // other symbol are checked again, even somewhere below a heading.
    check_symbols(symbol.children, symbol.range, symbol.kind == SymbolKind::String, where);
  }
}

TEST(OutlineCorpus, SymbolsFoldsAndSelectionsAreSound) {
  const auto& files = corpus_files();
  if (files.empty()) GTEST_SKIP() << "no corpus at " << corpus_location();
  for (const CorpusFile& file : files) {
    std::string where = file.path.string();
    uint32_t size = static_cast<uint32_t>(file.text.size());
    // The whole file is the parent of the top-level symbols, so a range past the end of the text
    // fails here.
    check_symbols(document_symbols_in_text(file.text), {0, size}, false, where);

    std::vector<FoldingRange> folds = folding_ranges_in_text(file.text);
    for (const FoldingRange& a : folds) {
      ASSERT_LT(a.start_line, a.end_line) << where;
      // Two folds may nest or be apart, but not overlap in part: 1-5 and 3-8 cross. Sharing a line
      // is allowed, so 1-5 and 5-8 pass, as do folds with the same start or end. The inner loop
      // covers both orders of each pair, so testing one direction is enough.
      for (const FoldingRange& b : folds)
        ASSERT_FALSE(a.start_line < b.start_line && b.start_line < a.end_line && a.end_line < b.end_line)
            << where << ": " << a.start_line << "-" << a.end_line << " crosses " << b.start_line << "-" << b.end_line;
    }

    std::vector<uint32_t> offsets;
    for (uint32_t i = 0; i < 100; ++i) {
      // Samples a hundred evenly spread offsets; a file of 250 bytes gives 0, 2, 5, 7 and so on.
      // The product is taken in 64 bits because size times 99 can exceed 32. The next line steps
      // back over UTF-8 continuation bytes, so that no offset falls inside a character.
      uint32_t offset = static_cast<uint32_t>(uint64_t{size} * i / 100);
      while (offset > 0 && (static_cast<unsigned char>(file.text[offset]) & 0xC0) == 0x80) --offset;
      offsets.push_back(offset);
    }
    // Chains run from the innermost range outwards: each link must lie inside the next one and
    // differ from it.
    for (const RangeChain& chain : selection_chains_in_text(file.text, offsets)) {
      ASSERT_FALSE(chain.empty()) << where;
      for (size_t i = 1; i < chain.size(); ++i)
        ASSERT_TRUE(inside(chain[i - 1], chain[i]) && chain[i - 1] != chain[i]) << where;
    }
  }
}

bool is_clause(syntax::SyntaxKind kind) {
  using enum syntax::SyntaxKind;
  return kind == ELSEIF_CLAUSE || kind == ELSE_CLAUSE || kind == CATCH_CLAUSE || kind == FINALLY_CLAUSE;
}

// Folding a clause leaves the next clause or the `end` in view.
TEST(OutlineCorpus, ClauseFoldsEndBeforeTheNextClausesLine) {
  const auto& files = corpus_files();
  if (files.empty()) GTEST_SKIP() << "no corpus at " << corpus_location();
  size_t clauses = 0;
  for (const CorpusFile& file : files) {
    syntax::ParseResult parsed = syntax::parse_source(file.text);
    text::LineIndex index(file.text);
    std::vector<FoldingRange> folds = syntax_folding_ranges(parsed.root, file.text);
    for (const syntax::SyntaxNode& node : parsed.root.descendants()) {
      if (!is_clause(node.kind())) continue;
      // The next sibling may be a token as well as a node, which is how the closing `end` after
      // the last clause is found.
      syntax::SyntaxElement next = node.next_sibling_or_token();
      if (!next) continue;
      auto line = static_cast<uint32_t>(index.line_of(node.range().start));
      auto next_line = static_cast<uint32_t>(index.line_of(next.range().start));
      for (const FoldingRange& fold : folds) {
        // Matches folds to the clause by start line alone, and passes over folds of another kind
        // that happen to start there.
        if (fold.start_line != line || fold.kind != FoldingKind::None) continue;
        EXPECT_LT(fold.end_line, next_line) << file.path << " line " << line + 1;
        ++clauses;
      }
    }
  }
  // Keeps the test from passing emptily if no fold is ever matched to a clause.
  EXPECT_GT(clauses, 100u);
}

// Finds a file by the end of its path, wherever the corpus lies. The pointer refers into the
// corpus_files() container and is null when nothing matches, which the tests treat as a reason to
// skip.
const CorpusFile* corpus_file(std::string_view tail) {
  for (const CorpusFile& file : corpus_files())
    if (file.path.native().ends_with(tail)) return &file;
  return nullptr;
}

TEST(OutlineCorpus, EveryTopLevelFunctionOfOperationsIsAChildOfItsModule) {
  const CorpusFile* file = corpus_file("Pkg.jl/src/Operations.jl");
  if (!file) GTEST_SKIP() << "no corpus at " << corpus_location();
  std::vector<DocumentSymbol> symbols = document_symbols_in_text(file->text);
  const DocumentSymbol* module = nullptr;
  for (const DocumentSymbol& symbol : symbols)
    if (symbol.name == "Operations") module = &symbol;
  ASSERT_NE(module, nullptr);
  std::set<std::string> children;
  for (const DocumentSymbol& child : module->children) children.insert(child.name);
  // Each line that opens with `function NAME(`.
  size_t count = 0;
  std::string_view text = file->text;
  // A plain line scan, independent of the parser, gives the names to expect. Only lines with
  // `function` in the first column count, so indented inner functions are left out.
  for (size_t start = 0; start < text.size();) {
    // Without a final newline find gives npos, which min turns into the text's size; start then
    // moves past the end and the loop stops.
    size_t end = std::min(text.find('\n', start), text.size());
    std::string_view line = text.substr(start, end - start);
    start = end + 1;
    if (!line.starts_with("function ")) continue;
    std::string_view rest = line.substr(9);
    size_t name_end = 0;
    while (name_end < rest.size() &&
           (std::isalnum(static_cast<unsigned char>(rest[name_end])) || rest[name_end] == '_' || rest[name_end] == '!'))
      ++name_end;
    // Leaves out what is not a plain name followed by a parenthesis. In `function Base.show(` the
    // scan stops at the dot, so the qualified method is skipped, while `function up!(` yields
    // `up!`.
    if (name_end == 0 || std::isdigit(static_cast<unsigned char>(rest[0])) || name_end == rest.size() ||
        rest[name_end] != '(')
      continue;
    std::string name(rest.substr(0, name_end));
    EXPECT_TRUE(children.contains(name)) << name;
    ++count;
  }
  EXPECT_GT(count, 10u);
}

TEST(OutlineCorpus, IncludesOfPkgLinkToExistingFiles) {
  const CorpusFile* file = corpus_file("Pkg.jl/src/Pkg.jl");
  if (!file) GTEST_SKIP() << "no corpus at " << corpus_location();
  // The path is made absolute so that relative includes resolve to full file links.
  std::vector<DocumentLink> links = document_links_in_text(file->text, std::filesystem::absolute(file->path));
  size_t includes = 0;
  for (const DocumentLink& link : links) {
    Result<text::Uri> target = text::parse_uri(link.target);
    std::optional<std::filesystem::path> path = target ? text::file_uri_to_path(*target) : std::nullopt;
    if (!path || path->extension() != ".jl") continue;
    ++includes;
    EXPECT_TRUE(std::filesystem::is_regular_file(*path)) << link.target;
  }
  // An exact count, tied to the corpus copy of Pkg.jl: it has to change when that file gains or
  // loses an include.
  EXPECT_EQ(includes, 15u);
}

// Links may name files that do not exist; the count is recorded, not judged.
TEST(OutlineCorpus, LinksToMissingFilesAreCounted) {
  const auto& files = corpus_files();
  if (files.empty()) GTEST_SKIP() << "no corpus at " << corpus_location();
  size_t links = 0, missing = 0;
  for (const CorpusFile& file : files) {
    for (const DocumentLink& link : document_links_in_text(file.text, std::filesystem::absolute(file.path))) {
      ++links;
      // Relative docstring references resolve against the file, as include paths do.
      Result<text::Uri> target = text::parse_uri(link.target);
      std::optional<std::filesystem::path> path = target ? text::file_uri_to_path(*target) : std::nullopt;
      // Links that are not file URIs have no path here; they count as links but never as missing.
      if (path && !std::filesystem::exists(*path)) ++missing;
    }
  }
  // Goes into the test report as a property, so the numbers can be followed without failing the
  // test.
  RecordProperty("links", static_cast<int>(links));
  RecordProperty("missing", static_cast<int>(missing));
  EXPECT_GT(links, 0u);
}

}  // namespace
}  // namespace quelm::ide
