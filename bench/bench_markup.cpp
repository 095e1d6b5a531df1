// Docstring markup: every docstring of the inputs parsed into its markup
// tree, the trees checked, the parse timed, and the hostile shapes timed.
//
// A docstring is the literal of a documented item (a DOC node or an `@doc`
// call) whose text is static.
//
//   build/bench_markup [FILES or FOLDERS...]   (default: every .jl file of the shared corpus)
//
// Prints `docstrings N`, `markup-violations N` (check_markup_tree's findings,
// and nodes whose range does not map back into their literal), `markup X
// MB/s` (docstring text bytes, best round), `outline-violations N` and
// `doc-outline X MB/s` (the outline of doc_outline.hpp: the parse and every
// accessor the outline reads), `position-query X us` (the median time of the
// Julia code block and link lookups at one position of the largest
// docstring, over positions spread across it) and `hostile-max X s`, the
// slowest of the hostile inputs (best of three rounds each), each of which
// it also prints.

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "bench_inputs.hpp"
#include "doc_outline.hpp"
#include "markup/doc_accessors.hpp"
#include "markup/doc_markup.hpp"
#include "syntax/doc_markup_check.hpp"
#include "syntax/docstring.hpp"
#include "syntax/parse.hpp"

namespace {

using quelm::bench::best_round;
using namespace quelm::syntax;

volatile size_t sink;  // keeps the measured work from being optimised away

struct Docstring {
  DocstringText doc;
  TextRange literal;  // in the file
};

std::vector<Docstring> docstrings_of(const std::vector<std::string>& sources) {
  std::vector<Docstring> found;
  for (const std::string& source : sources) {
    ParseResult parsed = parse_source(source);
    for (const SyntaxNode& node : parsed.root.descendants()) {
      std::optional<SyntaxNode> literal = docstring_literal(docstring_parts(node));
      if (!literal) continue;
      if (auto doc = docstring_text(*literal)) found.push_back({std::move(*doc), literal->range()});
    }
  }
  return found;
}

size_t violations_of(const Docstring& docstring) {
  DocParseResult result = parse_documentation(docstring.doc.text);
  std::vector<std::string> problems = check_docstring_markup(result.root, docstring.doc, docstring.literal);
  if (!problems.empty()) std::fprintf(stderr, "%s\n", problems.front().c_str());
  return problems.size();
}

void measure_corpus(const std::vector<Docstring>& docstrings) {
  size_t violations = 0;
  size_t bytes = 0;
  for (const Docstring& docstring : docstrings) {
    violations += violations_of(docstring);
    bytes += docstring.doc.text.size();
  }
  std::printf("docstrings %zu\n", docstrings.size());
  std::printf("markup-violations %zu\n", violations);
  double seconds = best_round([&] {
    size_t n = 0;
    for (const Docstring& docstring : docstrings) n += parse_documentation(docstring.doc.text).unclosed_fences.size();
    sink = n;
  });
  std::printf("markup %.1f MB/s\n", static_cast<double>(bytes) / seconds / 1e6);
}

void measure_outline(const std::vector<Docstring>& docstrings) {
  size_t violations = 0;
  size_t bytes = 0;
  for (const Docstring& docstring : docstrings) {
    quelm::tools::DocOutline outline = quelm::tools::outline_docstring(docstring.doc, docstring.literal);
    if (!outline.violations.empty()) std::fprintf(stderr, "%s\n", outline.violations.front().c_str());
    violations += outline.violations.size();
    bytes += docstring.doc.text.size();
  }
  std::printf("outline-violations %zu\n", violations);
  double seconds = best_round([&] {
    size_t n = 0;
    for (const Docstring& docstring : docstrings)
      n += quelm::tools::outline_docstring(docstring.doc, docstring.literal).items.size();
    sink = n;
  });
  std::printf("doc-outline %.1f MB/s\n", static_cast<double>(bytes) / seconds / 1e6);
}

// Both lookups at about 2,000 positions spread over the largest docstring,
// each timed alone; the best of three passes' medians.
void measure_position_queries(const std::vector<Docstring>& docstrings) {
  using clock_type = std::chrono::steady_clock;
  auto largest = std::max_element(docstrings.begin(), docstrings.end(), [](const Docstring& a, const Docstring& b) {
    return a.doc.text.size() < b.doc.text.size();
  });
  if (largest == docstrings.end()) return;
  const std::string& text = largest->doc.text;
  DocParseResult parsed = parse_documentation(text);
  size_t step = std::max<size_t>(1, text.size() / 2000);
  double best = 0;
  for (int pass = 0; pass < 3; ++pass) {
    std::vector<double> micros;
    for (size_t position = 0; position <= text.size(); position += step) {
      auto t0 = clock_type::now();
      auto at = static_cast<uint32_t>(position);
      size_t found =
          julia_code_block_at(parsed.root, text, at).has_value() + doc_link_target_at(parsed.root, at).has_value();
      micros.push_back(std::chrono::duration<double, std::micro>(clock_type::now() - t0).count());
      sink = found;
    }
    std::nth_element(micros.begin(), micros.begin() + micros.size() / 2, micros.end());
    double median = micros[micros.size() / 2];
    best = pass == 0 ? median : std::min(best, median);
  }
  std::printf("position-query %.2f us (%zu bytes)\n", best, text.size());
}

std::string repeated(std::string_view piece, size_t count) {
  std::string out;
  out.reserve(piece.size() * count);
  for (size_t i = 0; i < count; ++i) out += piece;
  return out;
}

struct HostileInput {
  const char* name;
  std::string text;
};

std::vector<HostileInput> hostile_inputs() {
  constexpr size_t MB = 1'000'000;
  std::vector<HostileInput> inputs;
  inputs.push_back({"line-of-<", repeated("<", MB)});
  inputs.push_back({"line-of-[", repeated("[", MB)});
  inputs.push_back({"line-of-[^", repeated("[^", MB / 2)});
  inputs.push_back({"line-of-![", repeated("![", MB / 2)});
  inputs.push_back({"backticks-then-text", repeated("`", 100'000) + repeated("x", MB)});
  inputs.push_back({"nested-links", repeated("[", 100'000) + "a" + repeated("](b)", 100'000)});
  inputs.push_back({"unclosed-fences", repeated("```x\n", 50'000)});
  std::string deep_list;
  for (size_t level = 0; level < 2000; ++level) deep_list += std::string(level, ' ') + "- x\n";
  inputs.push_back({"list-nested-2000", deep_list});
  inputs.push_back({"tab-indented-admonition-lists", repeated("!!! note\n\t- item\n", 10'000)});
  return inputs;
}

void measure_hostile_inputs() {
  double slowest = 0;
  for (const HostileInput& input : hostile_inputs()) {
    double seconds = best_round([&] { sink = parse_documentation(input.text).unclosed_fences.size(); }, 3, 0.0);
    std::printf("hostile %s %.4f s\n", input.name, seconds);
    slowest = std::max(slowest, seconds);
  }
  std::printf("hostile-max %.4f s\n", slowest);
}

}  // namespace

int main(int argc, char** argv) {
  auto loaded = quelm::bench::load_inputs(argc, argv, "bench_markup");
  if (!loaded) return 1;
  std::vector<Docstring> docstrings = docstrings_of(*loaded);
  measure_corpus(docstrings);
  measure_outline(docstrings);
  measure_position_queries(docstrings);
  measure_hostile_inputs();
  return 0;
}
