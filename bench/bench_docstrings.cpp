// Docstrings of real code: how many there are, how many have a static text,
// how many faults their source maps show (zero expected), and the speed of
// the text, of the map's lookup and of a walk through the typed tree.
//
//   bench_docstrings [FILES or FOLDERS...]   default: the shared corpus

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "bench_inputs.hpp"
#include "syntax/accessors.hpp"
#include "syntax/docstring.hpp"
#include "syntax/docstring_check.hpp"
#include "syntax/parse.hpp"
#include "syntax/typed_tree.hpp"

using namespace quelm;
using namespace quelm::syntax;

namespace {

struct Docstring {
  size_t file;
  SyntaxNode literal;
};

struct Corpus {
  std::vector<std::string> sources;
  std::vector<ParseResult> parsed;
  std::vector<Docstring> docstrings;
};

Corpus load(std::vector<std::string> sources) {
  Corpus corpus{std::move(sources), {}, {}};
  for (size_t f = 0; f < corpus.sources.size(); ++f) {
    corpus.parsed.push_back(parse_source(corpus.sources[f]));
    for (const SyntaxNode& node : corpus.parsed.back().root.descendants())
      if (std::optional<SyntaxNode> literal = docstring_literal(docstring_parts(node)))
        corpus.docstrings.push_back({f, std::move(*literal)});
  }
  return corpus;
}

// Counts the static docstrings and the faults of their maps; prints the
// first few faults.
void report_counts(const Corpus& corpus, std::vector<Docstring>& static_docs) {
  size_t violations = 0;
  for (const Docstring& doc : corpus.docstrings) {
    auto text = docstring_text(doc.literal);
    if (!text) continue;
    static_docs.push_back(doc);
    std::vector<DocMapViolation> found = check_docstring_map(corpus.sources[doc.file], doc.literal, *text);
    if (!found.empty() && violations < 10)
      std::fprintf(stderr, "file %zu, literal at %u: %s", doc.file, doc.literal.range().start, describe(found).c_str());
    violations += found.size();
  }
  std::printf("docstrings %zu\nstatic %zu\nmap-violations %zu\n", corpus.docstrings.size(), static_docs.size(),
              violations);
  std::fflush(stdout);
}

void time_text(const std::vector<Docstring>& docs) {
  size_t bytes = 0;
  for (const Docstring& doc : docs) bytes += doc.literal.range().length();
  size_t sink = 0;
  double seconds = bench::best_round([&] {
    for (const Docstring& doc : docs) sink += docstring_text(doc.literal)->text.size();
  });
  std::printf("docstring-text %.1f MB/s\n", static_cast<double>(bytes) / seconds / 1e6);
  if (sink == 1) std::printf("\n");
}

// file_offset_to_doc at every offset of every literal, from its first byte
// to its end.
void time_lookup(const std::vector<Docstring>& docs) {
  std::vector<DocstringText> texts;
  size_t lookups = 0;
  for (const Docstring& doc : docs) {
    texts.push_back(*docstring_text(doc.literal));
    lookups += doc.literal.range().length() + 1;
  }
  uint64_t sink = 0;
  double seconds = bench::best_round([&] {
    for (size_t i = 0; i < docs.size(); ++i) {
      TextRange range = docs[i].literal.range();
      for (uint32_t offset = range.start; offset <= range.end; ++offset)
        sink += texts[i].file_offset_to_doc(offset).value_or(1);
    }
  });
  std::printf("map-lookup %.1f ns\n", seconds * 1e9 / static_cast<double>(lookups ? lookups : 1));
  if (sink == 1) std::printf("\n");
}

// Every node of every tree through the typed layer: its Expr, its first
// child expression, its operator token and its identifier token.
void time_typed_walk(const Corpus& corpus) {
  size_t sink = 0;
  double seconds = bench::best_round([&] {
    for (const ParseResult& parsed : corpus.parsed) {
      for (const SyntaxNode& node : parsed.root.descendants()) {
        if (std::optional<Expr> expr = Expr::cast(node)) sink += static_cast<size_t>(expr->tag());
        if (std::optional<Expr> child = child_expr(node)) sink += static_cast<size_t>(child->tag());
        if (std::optional<OperatorToken> op = operator_token(node)) sink += op->syntax().range().start;
        if (std::optional<SyntaxToken> ident = ident_token(node)) sink += ident->range().start;
      }
    }
  });
  std::printf("typed-walk %.1f MB/s\n", static_cast<double>(bench::total_bytes(corpus.sources)) / seconds / 1e6);
  if (sink == 1) std::printf("\n");
}

}  // namespace

int main(int argc, char** argv) {
  auto sources = bench::load_inputs(argc, argv, "bench_docstrings");
  if (!sources) return 1;
  Corpus corpus = load(std::move(*sources));
  std::vector<Docstring> static_docs;
  report_counts(corpus, static_docs);
  time_text(static_docs);
  time_lookup(static_docs);
  time_typed_walk(corpus);
  return 0;
}
