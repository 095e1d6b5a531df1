// Keystroke speed of the reparse protocol: types a script as an editor would,
// one reparse_document per keystroke, and compares the time of a keystroke
// with that of a full parse.
//
//   bench_reparse [FILE]
//
// The default script joins corpus files that hold no top-level module, up to
// 5,000 lines. The keystrokes: letters typed at the end of identifiers and
// taken back, whole lines typed at line starts and deleted again, and letters
// typed into string contents and taken back.

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "bench_inputs.hpp"
#include "common/utf8.hpp"
#include "syntax/parse.hpp"
#include "syntax/reparse.hpp"
#include "typing_script.hpp"

namespace {

using namespace quelm::syntax;
using clock_type = std::chrono::steady_clock;

struct Session {
  std::string text;
  ParseResult parse;
  std::vector<double> keystrokes;  // seconds each
  size_t token = 0, subtree = 0;

  void keystroke(SourceEdit edit) {
    std::string next = apply_source_edit(edit, text);
    auto started = clock_type::now();
    DocumentParse document = reparse_document(text, parse, std::span(&edit, 1), next);
    keystrokes.push_back(std::chrono::duration<double>(clock_type::now() - started).count());
    token += document.path == ParsePath::Token;
    subtree += document.path == ParsePath::Subtree;
    text = std::move(next);
    parse = std::move(document.parse);
  }
};

}  // namespace

int main(int argc, char** argv) {
  std::string script;
  if (argc > 2) {
    std::fprintf(stderr, "usage: bench_reparse [FILE]\n");
    return 2;
  }
  if (argc == 2 ? !quelm::bench::read_file(argv[1], script) : (script = quelm::bench::default_script()).empty()) {
    std::fprintf(stderr, "bench_reparse: no script to type (%s)\n", argc == 2 ? argv[1] : "corpus");
    return 1;
  }
  std::printf("%zu lines, %zu bytes\n", quelm::bench::line_count(script), script.size());
  double full = quelm::bench::best_round([&] { (void)parse_source(script); });

  Session session{script, parse_source(script), {}, 0, 0};
  for (const SourceEdit& key : quelm::bench::typing_keystrokes(quelm::bench::find_sites(session.parse, script)))
    session.keystroke(key);

  double count = static_cast<double>(session.keystrokes.size());
  double median = quelm::bench::quantile(session.keystrokes, 0.5);
  std::printf("keystrokes %zu\n", session.keystrokes.size());
  std::printf("full-parse %.3f ms\n", full * 1e3);
  std::printf("keystroke-median %.3f ms\n", median * 1e3);
  std::printf("keystroke-p90 %.3f ms\n", quelm::bench::quantile(session.keystrokes, 0.9) * 1e3);
  std::printf("keystroke-ratio %.4f\n", median / full);
  std::printf("token-share %.3f\n", static_cast<double>(session.token) / count);
  std::printf("subtree-share %.3f\n", static_cast<double>(session.subtree) / count);
  return 0;
}
